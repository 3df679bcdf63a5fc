#include "services/colon_fields.h"

#include <string>

namespace hodomex {

String ColonField(const String& text, int index) {
    if (index < 0) return String();
    const std::string& s = text.str();
    size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        const size_t colon = s.find(':', begin);
        if (colon == std::string::npos) return String();
        begin = colon + 1;
    }
    const size_t end = s.find(':', begin);
    return String(s.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

String AfterFirstColon(const String& text) {
    const size_t colon = text.str().find(':');
    return colon == std::string::npos ? String() : String(text.str().substr(colon + 1));
}

}  // namespace hodomex

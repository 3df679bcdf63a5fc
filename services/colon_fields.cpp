/*
 * Cuts fields out of colon-separated text by scanning from the start for each request; the views
 * point into the caller's characters and are valid only as long as those are.
 */
#include "services/colon_fields.h"

namespace hodomex {

std::string_view ColonFieldView(std::string_view text, int index) {
    if (index < 0) return {};
    // Definitions are a few dozen characters: a plain scan beats a search
    // call per field.
    size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        while (begin < text.size() && text[begin] != ':') ++begin;
        // Too few colons: in "a::b", index 3 ends here, while index 1 stops between the two colons
        // and yields an empty field.
        if (begin == text.size()) return {};
        ++begin;
    }
    size_t end = begin;
    while (end < text.size() && text[end] != ':') ++end;
    return text.substr(begin, end - begin);
}

String ColonField(const String& text, int index) { return String(ColonFieldView(text.str(), index)); }

std::string_view AfterFirstColonView(std::string_view text) {
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
}

String AfterFirstColon(const String& text) { return String(AfterFirstColonView(text.str())); }

}  // namespace hodomex

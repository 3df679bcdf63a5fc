/*
 * Splits text at its colons, either as views into the caller's text, valid only as long as that
 * text is, or as String copies. A field that does not exist comes back empty, just like one that
 * is present but empty.
 */
#include "services/colon_fields.h"

namespace hodomex {

namespace {

// The length of the field at the start of `text`. Definitions are a few
// dozen characters: a plain scan beats a search call per field.
size_t FieldLength(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && text[end] != ':') ++end;
    return end;
}

}  // namespace

std::string_view ColonFieldsFrom(std::string_view text, int index) {
    if (index < 0) return {};
    size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        begin += FieldLength(text.substr(begin));
        // No colon is left, so the wanted field does not exist: "a:b" with index 2 ends here with
        // begin at 3.
        if (begin == text.size()) return {};
        ++begin;
    }
    return text.substr(begin);
}

std::string_view ColonFieldView(std::string_view text, int index) {
    const std::string_view rest = ColonFieldsFrom(text, index);
    return rest.substr(0, FieldLength(rest));
}

void CutColonFields(std::string_view text, std::span<std::string_view> fields) {
    size_t begin = 0;
    for (std::string_view& field : fields) {
        if (begin > text.size()) {
            field = {};
            continue;
        }
        const size_t length = FieldLength(text.substr(begin));
        field = text.substr(begin, length);
        // After the last field begin is size + 1, which sets it apart from an empty field behind a
        // final colon, where begin equals size.
        begin += length + 1;
    }
}

String ColonField(const String& text, int index) { return String(ColonFieldView(text.str(), index)); }

std::string_view AfterFirstColonView(std::string_view text) {
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
}

String AfterFirstColon(const String& text) { return String(AfterFirstColonView(text.str())); }

}  // namespace hodomex

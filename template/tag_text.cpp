/*
 * Cuts tag arguments, quoted values and remainders out of a template line by exact byte searches.
 * The views returned point into the caller's text, so they must not outlive it.
 */
#include "template/tag_text.h"

namespace hodomex {

std::string_view TagArgumentView(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    size_t end = text.find('>', start);
    // With no '>' the argument runs to the end of the text; " name >" gives start 1 and end 6,
    // trimmed to 5, so "name".
    if (end == std::string_view::npos) end = text.size();
    while (end > start && IsBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

String TagArgument(std::string_view text) { return String(TagArgumentView(text)); }

std::string_view TextAfter(std::string_view line, std::string_view tag) {
    const size_t at = line.find(tag);
    return at == std::string_view::npos ? std::string_view() : line.substr(at + tag.size());
}

bool QuotedText(std::string_view line, size_t from, std::string& out) {
    const size_t open = line.find('"', from);
    if (open == std::string_view::npos) return false;
    const size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    // Written only once both quotes are found, so a failed search leaves the caller's text as it
    // was.
    out.assign(line.substr(open + 1, close - open - 1));
    return true;
}

size_t FindEitherCase(std::string_view line, std::string_view upper, std::string_view lower, size_t from) {
    const size_t at = line.find(upper, from);
    // An upper-case match wins even when a lower-case one stands earlier.
    return at != std::string_view::npos ? at : line.find(lower, from);
}

void ReplaceTag(std::string& line, std::string_view tag, std::string_view word) {
    const size_t at = line.find(tag);
    if (at != std::string::npos) line.replace(at, tag.size(), word);
}

}  // namespace hodomex

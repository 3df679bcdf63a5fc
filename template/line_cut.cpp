#include "template/line_cut.h"

namespace hodomex {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a '<' followed by `next` opens markup, as a browser reads it: a
// tag, an end tag, a comment or a declaration ("<!$GEO_IF ...>"). A '<'
// before anything else is text.
bool OpensMarkup(char next) { return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?'; }

}  // namespace

size_t MarkupSafeCut(std::string_view line, size_t limit) {
    if (line.size() < limit) limit = line.size();
    constexpr size_t kOutside = std::string_view::npos;
    size_t openedAt = kOutside;  // the '<' of the markup open here
    bool inComment = false;
    char quote = 0;             // the quote of an attribute value open here
    bool afterEquals = false;   // in a tag, an attribute's '=' just seen
    for (size_t at = 0; at < limit; ++at) {
        const char c = line[at];
        if (openedAt == kOutside) {
            if (c == '<' && at + 1 < line.size() && OpensMarkup(line[at + 1])) {
                openedAt = at;
                inComment = line.compare(at, 4, "<!--") == 0;
                if (inComment) at += 3;
                afterEquals = false;
                quote = 0;
            }
        } else if (inComment) {
            if (c == '>' && at >= 2 && line[at - 1] == '-' && line[at - 2] == '-') openedAt = kOutside;
        } else if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '>') {
            openedAt = kOutside;
        } else if (afterEquals && (c == '"' || c == '\'')) {
            quote = c;
            afterEquals = false;
        } else if (c == '=') {
            afterEquals = true;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            afterEquals = false;
        }
    }
    return openedAt == kOutside ? limit : openedAt;
}

void CutLineOutsideMarkup(std::string& line, size_t limit) {
    if (line.size() <= limit) return;
    line.resize(MarkupSafeCut(line, limit));
}

}  // namespace hodomex

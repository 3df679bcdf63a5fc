// Text helpers for template lines. Tag recognition in templates is
// case-sensitive, so everything here searches bytes exactly (unlike String,
// whose searches ignore case). Plain substring searches, no patterns: a line
// is scanned in one pass per search.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "base/text_string.h"

namespace hodomex {

inline bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Whether the text holds "END" anywhere. Tag lines hold an 'E' in every
// "GEO_" and rarely a 'D' outside the word, so the search goes by the 'D'.
inline bool ContainsEndWord(std::string_view text) {
    for (size_t at = text.find('D', 2); at != std::string_view::npos; at = text.find('D', at + 1)) {
        if (text[at - 2] == 'E' && text[at - 1] == 'N') return true;
    }
    return false;
}

// Whether the text holds "<!>", the marker that switches tag recognition
// off for its line. Tag lines are full of '<' and mostly hold one '!':
// the search goes by '!'.
inline bool ContainsTextOnlyMarker(std::string_view text) {
    for (size_t at = text.find('!', 1); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('!', at + 1)) {
        if (text[at - 1] == '<' && text[at + 1] == '>') return true;
    }
    return false;
}

// The characters of a $GEO_ name or an @GEO_ function name after its first
// character: upper-case letters, digits and '_'. A lower-case letter ends a name.
inline constexpr bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// IsNameChar as a table by byte value: names are scanned byte by byte for
// every reference, and one load per byte is the cheapest test.
struct NameCharTable {
    bool isName[256];
    constexpr NameCharTable() : isName() {
        for (int c = 0; c < 256; ++c) isName[c] = IsNameChar(static_cast<char>(c));
    }
};
inline constexpr NameCharTable kNameChars{};

// Length of the name that starts at `at` (its '$' or '@' included).
inline size_t NameLength(std::string_view text, size_t at) {
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const unsigned char* const end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    const unsigned char* c = start + 1;
    while (c < end && kNameChars.isName[*c]) ++c;
    return static_cast<size_t>(c - start);
}

// NameLength for a name that FindTagStart found in a std::string (it starts
// with "$GEO_" or "@GEO_", which are not read again): its terminating NUL
// (no name character) ends every name, so no bounds test is needed per byte,
// and a byte is read only after the one before it was a name character. Four
// bytes a round keep the loop's own counting off most bytes.
inline size_t NameLengthInString(const std::string& text, size_t at) {
    constexpr size_t kPrefixLength = 5;
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text.c_str()) + at;
    const unsigned char* c = start + kPrefixLength;
    for (;; c += 4) {
        if (!kNameChars.isName[c[0]]) break;
        if (!kNameChars.isName[c[1]]) return static_cast<size_t>(c + 1 - start);
        if (!kNameChars.isName[c[2]]) return static_cast<size_t>(c + 2 - start);
        if (!kNameChars.isName[c[3]]) return static_cast<size_t>(c + 3 - start);
    }
    return static_cast<size_t>(c - start);
}

// Where the first "$GEO_" (marker '$') or "@GEO_" (marker '@') at or after
// `from` starts, or npos.
inline size_t FindTagStart(std::string_view text, char marker, size_t from) {
    const char* const end = text.data() + text.size();
    for (const char* at = text.data() + from; end - at >= 5;) {
        at = static_cast<const char*>(memchr(at, marker, static_cast<size_t>(end - at) - 4));
        if (!at) break;
        if (memcmp(at + 1, "GEO_", 4) == 0) return static_cast<size_t>(at - text.data());
        ++at;
    }
    return std::string_view::npos;
}

// The argument of a tag: the text after the tag name with leading blanks
// skipped, up to the first '>' (or the end of the text when there is none),
// with trailing blanks removed.
String TagArgument(std::string_view textAfterName);
// The same, as a part of the text.
std::string_view TagArgumentView(std::string_view textAfterName);

// The text after the first occurrence of `tag`, or empty when it is absent.
std::string_view TextAfter(std::string_view line, std::string_view tag);

// The text between the first double quote at or after `from` and the next
// one; false when either quote is missing.
bool QuotedText(std::string_view line, size_t from, std::string& out);

// Position of `upper`, else of `lower`, else npos ("NAME" or "name").
size_t FindEitherCase(std::string_view line, std::string_view upper, std::string_view lower, size_t from = 0);

// Replaces the first occurrence of `tag` with `word`; an empty word removes
// the tag and the rest of the line moves up.
void ReplaceTag(std::string& line, std::string_view tag, std::string_view word);

// Blanks as the C library counts them (space, \t, \n, \v, \f, \r).
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace hodomex

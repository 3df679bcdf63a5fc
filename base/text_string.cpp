/*
 * Builds, cuts, trims, searches and rewrites the text held in one std::string. The cutting methods
 * return new Strings, while Trim, Format, the case changes and Replace alter this one, and all of
 * these but Replace return it for chaining. Replace relies on Find for each position, so both fold
 * ASCII case alike. Null pointers count as empty text or as no match.
 */
#include "base/text_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hodomex {

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

String::String(const char* text) {
    if (text) text_ = text;
}

String::String(const char* text, int n) {
    if (!text) return;
    if (n < 0) {
        text_ = text;
        return;
    }
    // strnlen looks at no more than n bytes, so the text needs no closing zero within them.
    text_.assign(text, strnlen(text, static_cast<size_t>(n)));
}

String::String(int value) : text_(std::to_string(value)) {}

String::String(double value) { Format("%f", value); }

String& String::operator=(const char* text) {
    if (text) {
        text_ = text;
    } else {
        text_.clear();
        text_.shrink_to_fit();
    }
    return *this;
}

// The result is made in a local buffer before text_ changes, so an argument may point into this
// String's own text. An encoding error gives an empty text.
String& String::Format(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) n = 0;
    // vsnprintf answers the length the whole result would have had: for 5000 the buffer holds 4095
    // characters and the zero, so 4095 are taken.
    text_.assign(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
    return *this;
}

String String::Left(int n) const {
    if (n <= 0) return String();
    return String(text_.substr(0, static_cast<size_t>(n)));
}

String String::Mid(int start, int n) const {
    // A negative start moves to 0 without shortening n: Mid(-2, 3) of "abcdef" is "abc".
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) >= text_.size() || n == 0) return String();
    if (n < 0) return String(text_.substr(static_cast<size_t>(start)));
    return String(text_.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

String String::Right(int n) const {
    if (n <= 0) return String();
    // Without this test the subtraction below would wrap around for n above the size.
    if (static_cast<size_t>(n) >= text_.size()) return *this;
    return String(text_.substr(text_.size() - static_cast<size_t>(n)));
}

// Right first, so that the erase at the front has fewer bytes to move.
String& String::Trim() { return TrimRight().TrimLeft(); }

String& String::TrimLeft() {
    size_t i = 0;
    while (i < text_.size() && IsTrimmed(text_[i])) ++i;
    text_.erase(0, i);
    return *this;
}

String& String::TrimRight() {
    size_t n = text_.size();
    while (n > 0 && IsTrimmed(text_[n - 1])) --n;
    text_.resize(n);
    return *this;
}

String& String::ToLower() {
    for (char& c : text_) c = AsciiLower(c);
    return *this;
}

String& String::ToUpper() {
    for (char& c : text_) c = AsciiUpper(c);
    return *this;
}

int String::ToInt() const { return atoi(text_.c_str()); }

double String::ToDouble() const { return atof(text_.c_str()); }

// An empty pattern has no letters, so it takes the plain search and is found at `from` itself when
// that is within the text. The loop further down can therefore count on n being at least 1.
int String::Find(const char* what, int from) const {
    if (!what || from < 0) return npos;
    const size_t n = strlen(what);
    if (n > text_.size()) return npos;
    // Case folding changes letters only: a pattern without letters matches
    // exactly where a plain search finds it.
    const std::string_view pattern(what, n);
    if (std::none_of(pattern.begin(), pattern.end(), [](char c) { return AsciiLower(c) != AsciiUpper(c); })) {
        const size_t at = text_.find(pattern, static_cast<size_t>(from));
        return at == std::string::npos ? npos : static_cast<int>(at);
    }
    // Only where the first character matches in either case is the rest
    // compared.
    const char lower = AsciiLower(what[0]);
    const char upper = AsciiUpper(what[0]);
    const std::string_view text(text_);
    // Written as a sum because text.size() - n - i could wrap; a `from` past the end just skips
    // the loop.
    for (size_t i = static_cast<size_t>(from); i + n <= text.size(); ++i) {
        if (text[i] != lower && text[i] != upper) continue;
        if (EqualsIgnoreCase(text.substr(i + 1, n - 1), pattern.substr(1))) return static_cast<int>(i);
    }
    return npos;
}

int String::Replace(const char* what, const char* replacement, int maximum) {
    // An empty `what` must stop here: Find would answer `from` again and again, and the loop would
    // not advance.
    if (text_.empty() || !what || !*what || !replacement || maximum == 0) return 0;
    const int what_length = static_cast<int>(strlen(what));
    // text_ stays as it is until the loop ends, so positions from Find remain valid. For "abab"
    // with "aba" removed, the match at 0 moves `from` to 3, no other is found, and the tail "b" is
    // appended.
    std::string result;
    int count = 0;
    int from = 0;
    for (;;) {
        if (maximum >= 0 && count >= maximum) break;
        const int at = Find(what, from);
        if (at == npos) break;
        result.append(text_, static_cast<size_t>(from), static_cast<size_t>(at - from));
        result += replacement;
        from = at + what_length;
        ++count;
    }
    if (count == 0) return 0;
    result.append(text_, static_cast<size_t>(from), std::string::npos);
    text_ = std::move(result);
    return count;
}

}  // namespace hodomex

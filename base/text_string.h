// String: the program's own text type. Every comparison it offers (==, !=,
// Find, Replace) ignores ASCII case; there is deliberately no case-sensitive
// variant, because names, settings and keywords all match that way.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace hodomex {

constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b);

class String {
public:
    // Returned by Find when the text does not occur.
    static constexpr int npos = -1;

    String() = default;
    String(const char* text);  // NOLINT: implicit, texts are written as literals everywhere
    String(const char* text, int n);  // first n characters, stopping early at a zero; -1: all
    String(std::string text) : text_(std::move(text)) {}  // NOLINT
    String(std::string_view text) : text_(text) {}  // NOLINT
    explicit String(int value);     // "%d"
    explicit String(double value);  // "%f"
    explicit String(char c) : text_(1, c) {}

    String& operator=(const char* text);  // null empties the String
    String& operator=(const std::string& text) { text_ = text; return *this; }

    String& operator+=(const String& other) { text_ += other.text_; return *this; }
    String& operator+=(const char* text) { if (text) text_ += text; return *this; }
    String& operator+=(char c) { text_ += c; return *this; }

    // printf-style; the result is cut to fit a 4096-byte buffer.
    String& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    String Left(int n) const;
    String Mid(int start, int n = -1) const;
    String Right(int n) const;

    // Blanks, tabs, line feeds and carriage returns.
    String& Trim();
    String& TrimLeft();
    String& TrimRight();
    String& ToLower();
    String& ToUpper();

    int ToInt() const;        // atoi
    double ToDouble() const;  // atof

    // Position of the first occurrence ignoring ASCII case, or npos.
    int Find(const char* what, int from = 0) const;
    int Find(const String& what, int from = 0) const { return Find(what.c_str(), from); }
    // Replaces occurrences left to right, never rescanning a replacement;
    // maximum -1 means no limit. Answers the number of replacements.
    int Replace(const char* what, const char* replacement, int maximum = -1);

    bool IsEmpty() const { return text_.empty(); }
    int Length() const { return static_cast<int>(text_.size()); }
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::string& str() { return text_; }
    char operator[](int i) const { return text_[static_cast<size_t>(i)]; }

    bool EqualsExactly(const String& other) const { return text_ == other.text_; }

    friend bool operator==(const String& a, const String& b) { return EqualsIgnoreCase(a.text_, b.text_); }
    friend bool operator==(const String& a, const char* b) { return EqualsIgnoreCase(a.text_, b ? b : ""); }
    friend bool operator!=(const String& a, const String& b) { return !(a == b); }
    friend bool operator!=(const String& a, const char* b) { return !(a == b); }
    friend String operator+(const String& a, const String& b) { String r(a); r += b; return r; }
    friend String operator+(const String& a, const char* b) { String r(a); r += b; return r; }
    friend String operator+(const char* a, const String& b) { String r(a); r += b; return r; }
    friend std::ostream& operator<<(std::ostream& out, const String& s) { return out << s.text_; }

private:
    std::string text_;
};

// ASCII-only helpers shared by the text code.
// Inline: names, keys and settings are compared by the hundred per request.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace hodomex

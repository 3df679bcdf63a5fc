#include "services/message_dictionary.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace hodomex {

namespace {

constexpr size_t kLineLimit = 2000;

bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next line of `text` from `at`, without its line feed (and a carriage
// return before it). False at the end of the text, and for a line that
// reaches kLineLimit characters: reading stops there.
bool NextLine(std::string_view text, size_t& at, std::string& line) {
    if (at >= text.size()) return false;
    const size_t feed = text.find('\n', at);
    const size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (end - at >= kLineLimit) return false;
    line.assign(text.substr(at, end - at));
    at = feed == std::string_view::npos ? text.size() : feed + 1;
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void TrimTrailing(std::string& line) {
    while (!line.empty() && IsWhite(line.back()) && (line.size() == 1 || IsWhite(line[line.size() - 2]))) {
        line.pop_back();
    }
}

}  // namespace

void MessageDictionary::Clear() { entries_.clear(); }

void MessageDictionary::Load(const char* fileName) {
    Clear();
    loaded_ = false;
    if (!fileName) return;
    // Read whole, in one go: the file is a few kilobytes.
    FILE* file = fopen(fileName, "r");
    if (!file) return;
    std::string text;
    char buffer[8192];
    for (size_t n = 0; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    fclose(file);
    loaded_ = true;
    bool expectingHeader = true;
    std::string line;
    for (size_t at = 0; NextLine(text, at, line);) {
        TrimTrailing(line);
        if (line.empty()) {
            expectingHeader = true;
        } else if (expectingHeader) {
            const size_t colon = line.find(':');
            entries_.push_back(colon == std::string::npos ? line : line.substr(colon + 1));
            expectingHeader = false;
        } else {
            entries_.back() += line;
        }
    }
}

String MessageDictionary::GetMessage(int32_t number) const {
    if (!loaded_) return String("The message dictionary FILE was not found!");
    if (number >= 0 && number < Count()) return String(entries_[static_cast<size_t>(number)]);
    String text;
    text.Format("The following message was not found:  %d", number);
    return text;
}

}  // namespace hodomex

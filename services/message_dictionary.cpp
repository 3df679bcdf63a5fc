#include "services/message_dictionary.h"

#include <cctype>
#include <cstdio>

namespace hodomex {

namespace {

constexpr size_t kLineLimit = 2000;

bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One line up to a line feed, which is consumed; a carriage return right
// before it goes with it, as in a text-mode read. False at the end of the
// file with nothing read, and for a line of kLineLimit characters or more.
bool ReadLine(FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
        if (line.size() >= kLineLimit) return false;
    }
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// Drops trailing white space but keeps one white-space character directly
// after the last non-white one: a writer ends a line with a blank when the
// next line goes on with a new word.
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
    FILE* file = fopen(fileName, "r");
    if (!file) return;
    loaded_ = true;
    bool expectingHeader = true;
    std::string line;
    while (ReadLine(file, line)) {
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
    fclose(file);
}

String MessageDictionary::GetMessage(int32_t number) const {
    if (!loaded_) return String("The message dictionary FILE was not found!");
    if (number >= 0 && number < Count()) return String(entries_[static_cast<size_t>(number)]);
    String text;
    text.Format("The following message was not found:  %d", number);
    return text;
}

}  // namespace hodomex

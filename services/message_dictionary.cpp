#include "services/message_dictionary.h"

#include <string_view>

#include "base/whole_file.h"

namespace hodomex {

namespace {

constexpr size_t kLineLimit = 2000;
// Room for the entries at once: a dictionary holds a few dozen.
constexpr size_t kEntriesReserved = 64;

// White space as isspace counts it in the C locale, which the program keeps.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next line of `text` from `at`, without its line feed (and a carriage
// return before it). False at the end of the text, and for a line that
// reaches kLineLimit characters: reading stops there.
bool NextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    const size_t feed = text.find('\n', at);
    const size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (end - at >= kLineLimit) return false;
    line = text.substr(at, end - at);
    at = feed == std::string_view::npos ? text.size() : feed + 1;
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

void TrimTrailing(std::string_view& line) {
    while (!line.empty() && IsWhite(line.back()) && (line.size() == 1 || IsWhite(line[line.size() - 2]))) {
        line.remove_suffix(1);
    }
}

}  // namespace

void MessageDictionary::Clear() {
    texts_.clear();
    entries_.clear();
}

void MessageDictionary::Load(const char* fileName) {
    Clear();
    loaded_ = false;
    if (!fileName) return;
    // Read whole, in one go: the file is a few kilobytes.
    FileBytes bytes;
    if (!bytes.Load(fileName)) return;
    loaded_ = true;
    const std::string_view file = bytes.View();
    // The entries' texts lie one after another in texts_; a continuation
    // line always belongs to the last entry, so it is appended at the end.
    texts_.reserve(file.size());
    entries_.reserve(kEntriesReserved);
    bool expectingHeader = true;
    std::string_view line;
    for (size_t at = 0; NextLine(file, at, line);) {
        TrimTrailing(line);
        if (line.empty()) {
            expectingHeader = true;
            continue;
        }
        if (expectingHeader) {
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
            entries_.push_back(Entry{texts_.size(), 0});
            expectingHeader = false;
        }
        texts_.append(line);
        entries_.back().size += line.size();
    }
}

String MessageDictionary::GetMessage(int32_t number) const {
    if (!loaded_) return String("The message dictionary FILE was not found!");
    if (number >= 0 && number < Count()) {
        const Entry& entry = entries_[static_cast<size_t>(number)];
        return String(std::string_view(texts_).substr(entry.begin, entry.size));
    }
    String text;
    text.Format("The following message was not found:  %d", number);
    return text;
}

}  // namespace hodomex

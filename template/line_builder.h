// LineBuilder: puts a line together in a text that is kept at its full
// size from line to line, so that an append only copies bytes (without
// std::string's checks, and without a library call for the short pieces
// most template lines are made of).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace hodomex {

class LineBuilder {
public:
    explicit LineBuilder(std::string& room) : room_(room) {}

    void Append(const char* text, size_t length) {
        if (size_ + length > room_.size()) room_.resize(std::max({size_ + length, 2 * room_.size(), size_t{256}}));
        CopyBytes(room_.data() + size_, text, length);
        size_ += length;
    }
    // Whether the last `count` bytes (or all, when fewer) hold a '$'.
    bool DollarInLast(size_t count) const {
        for (size_t i = size_ > count ? size_ - count : 0; i < size_; ++i) {
            if (room_[i] == '$') return true;
        }
        return false;
    }
    const char* Data() const { return room_.data(); }
    size_t Size() const { return size_; }

private:
    static void CopyBytes(char* to, const char* from, size_t length) {
        const auto copyOverlapping = [&](auto word) {
            decltype(word) tail;
            std::memcpy(&word, from, sizeof word);
            std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
            std::memcpy(to, &word, sizeof word);
            std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
        };
        if (length > 16) {
            std::memcpy(to, from, length);
        } else if (length >= 8) {
            copyOverlapping(uint64_t{});
        } else if (length >= 4) {
            copyOverlapping(uint32_t{});
        } else {
            for (size_t i = 0; i < length; ++i) to[i] = from[i];
        }
    }

    std::string& room_;
    size_t size_ = 0;
};

}  // namespace hodomex

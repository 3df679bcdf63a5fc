// The byte codec of our own data files (the route data file, the map
// server's background and road files): fixed-width integers and IEEE
// floats, least significant byte first, whatever the machine. A writer
// appends to a std::string; a reader takes values from a byte range through
// a ByteCursor, which refuses to read past its end, or reads at a known
// offset with GetLittleEndian when the caller has checked the range.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace hodomex {

// The unsigned integer of the same width as T, through which T is coded.
template <typename T>
using CodedBits = std::conditional_t<sizeof(T) == 1, uint8_t,
                  std::conditional_t<sizeof(T) == 2, uint16_t,
                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <typename T>
concept CodedValue = (std::integral<T> || std::floating_point<T>) &&
                     (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

template <CodedValue T>
void PutLittleEndian(std::string& out, T value) {
    auto bits = std::bit_cast<CodedBits<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        if constexpr (sizeof(T) > 1) bits >>= 8;
    }
}

// The value whose bytes start at `at`; the caller has checked that
// sizeof(T) bytes are there.
template <CodedValue T>
T GetLittleEndian(const char* at) {
    CodedBits<T> bits = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        if constexpr (sizeof(T) > 1) bits <<= 8;
        bits |= static_cast<uint8_t>(at[i]);
    }
    return std::bit_cast<T>(bits);
}

// Zero bytes up to the next multiple of `alignment`.
inline void PadTo(std::string& out, size_t alignment) {
    out.append((alignment - out.size() % alignment) % alignment, '\0');
}

// Reads values one after another from a byte range; a read that would pass
// its end fails and leaves the cursor where it was.
class ByteCursor {
public:
    ByteCursor(const char* data, size_t size) : data_(data), size_(size) {}

    template <CodedValue T>
    bool Get(T& value) {
        if (size_ - at_ < sizeof(T)) return false;
        value = GetLittleEndian<T>(data_ + at_);
        at_ += sizeof(T);
        return true;
    }
    bool Skip(size_t n) {
        if (size_ - at_ < n) return false;
        at_ += n;
        return true;
    }
    bool GetText(size_t n, std::string& text) {
        if (size_ - at_ < n) return false;
        text.assign(data_ + at_, n);
        at_ += n;
        return true;
    }
    size_t Left() const { return size_ - at_; }

private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace hodomex

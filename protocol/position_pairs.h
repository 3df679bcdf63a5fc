// PositionPairs: the integer pairs of a CZLLatLngArray, a list like a
// vector's that keeps up to kInPlace pairs in the object itself. A route
// answer carries an array per maneuver, most of a dozen points or so: in
// place, decoding them allocates nothing for their points. A list that
// outgrows the room moves to the heap and stays there.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hodomex {

class PositionPairs {
public:
    using Pair = std::array<int32_t, 2>;
    static constexpr size_t kInPlace = 16;

    PositionPairs() = default;
    PositionPairs(const PositionPairs& other) { CopyFrom(other); }
    PositionPairs& operator=(const PositionPairs& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }

    size_t size() const { return onHeap_ ? heap_.size() : count_; }
    bool empty() const { return size() == 0; }
    Pair* data() { return onHeap_ ? heap_.data() : inPlace_.data(); }
    const Pair* data() const { return onHeap_ ? heap_.data() : inPlace_.data(); }
    Pair& operator[](size_t index) { return data()[index]; }
    const Pair& operator[](size_t index) const { return data()[index]; }
    Pair* begin() { return data(); }
    Pair* end() { return data() + size(); }
    const Pair* begin() const { return data(); }
    const Pair* end() const { return data() + size(); }

    void clear() {
        heap_.clear();
        count_ = 0;
    }
    void reserve(size_t count) {
        if (onHeap_) {
            heap_.reserve(count);
        } else if (count > kInPlace) {
            MoveToHeap(count);
        }
    }
    // New pairs are zero, as a vector's are. Once on the heap, growth is the
    // vector's own (geometric), so that a long array read slice by slice is
    // not copied again for every slice.
    void resize(size_t count) {
        if (!onHeap_) {
            if (count <= kInPlace) {
                if (count > count_) std::fill(inPlace_.begin() + static_cast<std::ptrdiff_t>(count_),
                                              inPlace_.begin() + static_cast<std::ptrdiff_t>(count), Pair{});
                count_ = count;
                return;
            }
            MoveToHeap(count);
        }
        heap_.resize(count);
    }
    // Room for `count` more pairs at the end, which the caller fills in.
    Pair* Append(size_t count) {
        const size_t at = size();
        if (!onHeap_ && at + count <= kInPlace) {
            count_ += count;
            return inPlace_.data() + at;
        }
        resize(at + count);
        return data() + at;
    }
    void push_back(const Pair& pair) {
        if (!onHeap_ && count_ < kInPlace) {
            inPlace_[count_++] = pair;
            return;
        }
        if (!onHeap_) MoveToHeap(2 * kInPlace);
        heap_.push_back(pair);
    }

private:
    void MoveToHeap(size_t room) {
        heap_.reserve(std::max(room, count_));
        heap_.assign(inPlace_.begin(), inPlace_.begin() + static_cast<std::ptrdiff_t>(count_));
        count_ = 0;
        onHeap_ = true;
    }
    void CopyFrom(const PositionPairs& other) {
        reserve(other.size());
        if (onHeap_) {
            heap_.assign(other.begin(), other.end());
        } else {
            std::copy(other.begin(), other.end(), inPlace_.begin());
            count_ = other.size();
        }
    }

    // Only the first count_ pairs in place are ever read.
    std::array<Pair, kInPlace> inPlace_;
    size_t count_ = 0;
    bool onHeap_ = false;
    std::vector<Pair> heap_;
};

}  // namespace hodomex

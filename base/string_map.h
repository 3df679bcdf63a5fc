// StringMap: a small insertion-ordered table keyed by String (so keys match
// ignoring ASCII case), searched linearly. The settings store is built from it.
#pragma once

#include <utility>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

template <typename Value>
class StringMap {
public:
    // The slot of the entry with this key; a new entry with a default value
    // is appended when there is none.
    Value& FindOrInsert(const String& key) {
        if (Value* slot = Find(key)) return *slot;
        entries_.emplace_back(key, Value());
        return entries_.back().second;
    }

    // Appends the entry unless the key is present (then nothing changes).
    void InsertIfAbsent(const String& key, Value value) {
        if (!Find(key)) entries_.emplace_back(key, std::move(value));
    }

    // Found: the value is copied out. Not found: `value` is left untouched.
    bool Lookup(const String& key, Value& value) const {
        const Value* slot = Find(key);
        if (!slot) return false;
        value = *slot;
        return true;
    }

    Value* Find(const String& key) {
        for (auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    const Value* Find(const String& key) const {
        return const_cast<StringMap*>(this)->Find(key);
    }

    // Iterates in insertion order: copies the entry at `position` out and
    // advances; after the last entry the position wraps to the start.
    // Answers the number of entries.
    int Next(int& position, String& key, Value& value) const {
        if (entries_.empty()) return 0;
        if (position < 0 || position >= Count()) position = 0;
        key = entries_[static_cast<size_t>(position)].first;
        value = entries_[static_cast<size_t>(position)].second;
        if (++position >= Count()) position = 0;
        return Count();
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<String, Value>> entries_;
};

}  // namespace hodomex

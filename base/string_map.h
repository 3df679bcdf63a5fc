// StringMap: a small insertion-ordered table keyed by String (so keys match
// ignoring ASCII case), searched linearly.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

// A key as the table's operations take it: a String, a literal or a view,
// looked at in place, so a look-up builds no String.
class StringMapKey {
public:
    StringMapKey(const String& key) : text_(key.str()) {}  // NOLINT: implicit by design
    StringMapKey(const char* key) : text_(key ? key : "") {}  // NOLINT
    StringMapKey(std::string_view key) : text_(key) {}  // NOLINT
    std::string_view View() const { return text_; }

private:
    std::string_view text_;
};

template <typename Value>
class StringMap {
public:
    // The slot of the entry with this key; a new entry with a default value
    // is appended when there is none.
    Value& FindOrInsert(StringMapKey key) {
        if (Value* slot = Find(key)) return *slot;
        entries_.emplace_back(String(key.View()), Value());
        return entries_.back().second;
    }

    // Appends the entry unless the key is present (then nothing changes).
    void InsertIfAbsent(StringMapKey key, Value value) {
        if (!Find(key)) Append(key, std::move(value));
    }
    // Appends an entry whose key the caller knows to be absent.
    void Append(StringMapKey key, Value value) { entries_.emplace_back(String(key.View()), std::move(value)); }
    void Reserve(size_t count) { entries_.reserve(count); }

    // Found: the value is copied out. Not found: `value` is left untouched.
    bool Lookup(StringMapKey key, Value& value) const {
        const Value* slot = Find(key);
        if (!slot) return false;
        value = *slot;
        return true;
    }

    Value* Find(StringMapKey key) {
        for (auto& entry : entries_) {
            if (EqualsIgnoreCase(entry.first.str(), key.View())) return &entry.second;
        }
        return nullptr;
    }
    const Value* Find(StringMapKey key) const {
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

// NamedSlots: a fixed list of names, each with a handler that may be filled
// or replaced later. The result page has entries (variables, output items,
// loops) that several layers answer: the trip layer lays out every name in
// the order the page tests them, and the maps and points-of-interest layers
// plug their handlers into the names they own. Names ignore ASCII case.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

template <typename Signature>
class NamedSlots {
public:
    using Handler = std::function<Signature>;

    // Room for `count` names without regrowing the list or its index.
    void Reserve(size_t count) {
        slots_.reserve(count);
        index_.reserve(count);
    }
    // Appends a name; a name already present keeps its place and handler.
    void Add(const String& name, Handler handler = {}) {
        if (!index_.try_emplace(name, slots_.size()).second) return;
        slots_.push_back({name, std::move(handler)});
    }
    // Fills or replaces the handler of a listed name; false (and nothing
    // changed) for a name that is not listed, so a misspelt name shows.
    bool Provide(const String& name, Handler handler) {
        Slot* slot = FindSlot(name);
        if (!slot) return false;
        slot->handler = std::move(handler);
        return true;
    }
    // Null for a name that is not listed; otherwise its handler, which is
    // empty until provided.
    const Handler* Find(const String& name) const {
        const auto found = index_.find(name);
        return found == index_.end() ? nullptr : &slots_[found->second].handler;
    }
    bool IsListed(const String& name) const { return Find(name) != nullptr; }

    size_t Size() const { return slots_.size(); }
    const String& NameAt(size_t index) const { return slots_[index].name; }
    const Handler& HandlerAt(size_t index) const { return slots_[index].handler; }

private:
    struct Slot {
        String name;
        Handler handler;
    };
    // Hash and equality that ignore ASCII case, as the names do.
    struct FoldedHash {
        size_t operator()(const String& name) const {
            size_t h = 14695981039346656037ULL;
            for (const char c : name.str()) {
                // ASCII lower case, inline: every look-up hashes its name.
                const auto folded = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
                h = (h ^ folded) * 1099511628211ULL;
            }
            return h;
        }
    };
    struct FoldedEqual {
        bool operator()(const String& a, const String& b) const { return a == b; }
    };
    Slot* FindSlot(const String& name) {
        const auto found = index_.find(name);
        return found == index_.end() ? nullptr : &slots_[found->second];
    }
    std::vector<Slot> slots_;
    // Name to position in slots_, so that a page's many look-ups do not
    // walk the whole list.
    std::unordered_map<String, size_t, FoldedHash, FoldedEqual> index_;
};

}  // namespace hodomex

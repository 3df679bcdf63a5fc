// NamedSlots: a fixed list of names, each with a handler that may be filled
// or replaced later. The result page has entries (variables, output items,
// loops) that several layers answer: the trip layer lays out every name in
// the order the page tests them, and the maps and points-of-interest layers
// plug their handlers into the names they own. Names ignore ASCII case.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

template <typename Signature>
class NamedSlots {
public:
    using Handler = std::function<Signature>;

    // Appends a name; a name already present keeps its place and handler.
    void Add(const String& name, Handler handler = {}) {
        if (!FindSlot(name)) slots_.push_back({name, std::move(handler)});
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
        for (const Slot& slot : slots_) {
            if (slot.name == name) return &slot.handler;
        }
        return nullptr;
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
    Slot* FindSlot(const String& name) {
        for (Slot& slot : slots_) {
            if (slot.name == name) return &slot;
        }
        return nullptr;
    }
    std::vector<Slot> slots_;
};

}  // namespace hodomex

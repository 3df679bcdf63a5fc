// NamedSlots: a fixed list of names, each with a handler that may be filled
// or replaced later. The result page has entries (variables, output items,
// loops) that several layers answer: the trip layer lays out every name in
// the order the page tests them, and the maps and points-of-interest layers
// plug their handlers into the names they own. Names ignore ASCII case.
//
// A name given as a C string is kept as that pointer, without a copy of its
// text: it must be a literal (or other text of static storage). A name
// given as a String is kept as a copy.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text_string.h"
#include "trip/name_matching.h"

namespace hodomex {

template <typename Signature>
class NamedSlots {
public:
    using Handler = std::function<Signature>;

    // Room for `count` names without regrowing the list or its index.
    void Reserve(size_t count) {
        slots_.reserve(count);
        if (index_.size() < 2 * count) Rehash(IndexSizeFor(count));
    }
    // Appends a name; a name already present keeps its place and handler.
    void Add(const char* literal, Handler handler = {}) {
        Append(literal, std::strlen(literal), String(), std::move(handler));
    }
    void Add(String name, Handler handler = {}) { Append(nullptr, 0, std::move(name), std::move(handler)); }
    // Fills or replaces the handler of a listed name; false (and nothing
    // changed) for a name that is not listed, so a misspelt name shows.
    bool Provide(std::string_view name, Handler handler) {
        Slot* slot = FindSlot(name);
        if (!slot) return false;
        slot->handler = std::move(handler);
        return true;
    }
    bool Provide(const String& name, Handler handler) { return Provide(std::string_view(name.str()), std::move(handler)); }
    bool Provide(const char* name, Handler handler) { return Provide(std::string_view(name), std::move(handler)); }
    // Null for a name that is not listed; otherwise its handler, which is
    // empty until provided.
    const Handler* Find(const String& name) const {
        const Slot* slot = FindSlot(name.str());
        return slot ? &slot->handler : nullptr;
    }
    bool IsListed(const String& name) const { return Find(name) != nullptr; }
    // Where a listed name is (for HandlerAt), or nullopt: a place stays the
    // name's, as names are only ever appended.
    std::optional<size_t> IndexOf(const String& name) const {
        const Slot* slot = FindSlot(name.str());
        if (!slot) return std::nullopt;
        return static_cast<size_t>(slot - slots_.data());
    }

    size_t Size() const { return slots_.size(); }
    String NameAt(size_t index) const { return String(slots_[index].Name()); }
    const Handler& HandlerAt(size_t index) const { return slots_[index].handler; }

private:
    struct Slot {
        Slot(const char* literalText, size_t length, String ownedName, uint32_t nameHash, Handler&& nameHandler)
            : literal(literalText),
              literalLength(length),
              owned(std::move(ownedName)),
              hash(nameHash),
              handler(std::move(nameHandler)) {}

        const char* literal;   // the name's text when it is a literal
        size_t literalLength;  // measured once: names are compared on every look-up
        String owned;          // otherwise
        uint32_t hash;
        Handler handler;

        std::string_view Name() const {
            return literal ? std::string_view(literal, literalLength) : std::string_view(owned.str());
        }
    };

    // The slot is made in its place in the list, not moved there from a
    // temporary: the result page lists its hundred-odd names on every
    // request that shows it.
    void Append(const char* literal, size_t literalLength, String owned, Handler&& handler) {
        const std::string_view name = literal ? std::string_view(literal, literalLength) : std::string_view(owned.str());
        const uint32_t hash = name_matching::Hash(name);
        if (index_.size() < 2 * (slots_.size() + 1)) Rehash(IndexSizeFor(slots_.size() + 1));
        const size_t at = IndexSlotOf(name, hash);
        if (index_[at] != 0) return;
        nameLengths_ |= name_matching::LengthBit(name.size());  // before `owned`, which `name` may view, is moved
        slots_.emplace_back(literal, literalLength, std::move(owned), hash, std::move(handler));
        index_[at] = static_cast<uint32_t>(slots_.size());
    }
    bool HasNameOfLength(size_t size) const { return (nameLengths_ & name_matching::LengthBit(size)) != 0; }
    static size_t IndexSizeFor(size_t count) {
        size_t size = 16;
        while (size < 2 * count) size *= 2;
        return size;
    }
    // The index position that holds `name` or the empty one where it
    // belongs. The index is never more than half full.
    size_t IndexSlotOf(std::string_view name, uint32_t hash) const {
        const size_t mask = index_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint32_t entry = index_[at];
            if (entry == 0) return at;
            const Slot& slot = slots_[entry - 1];
            if (slot.hash == hash && name_matching::SameName(slot.Name(), name)) return at;
        }
    }
    void Rehash(size_t size) {
        index_.assign(size, 0);
        const size_t mask = size - 1;
        for (size_t i = 0; i < slots_.size(); ++i) {
            size_t at = slots_[i].hash & mask;
            while (index_[at] != 0) at = (at + 1) & mask;
            index_[at] = static_cast<uint32_t>(i + 1);
        }
    }
    const Slot* FindSlot(std::string_view name) const {
        // Names of a length that no listed name has are turned away before
        // they are hashed: the page asks for many names that are not
        // listed (the tag names among them), and few lengths are taken.
        if (!HasNameOfLength(name.size())) return nullptr;
        const uint32_t entry = index_[IndexSlotOf(name, name_matching::Hash(name))];
        return entry == 0 ? nullptr : &slots_[entry - 1];
    }
    Slot* FindSlot(std::string_view name) { return const_cast<Slot*>(std::as_const(*this).FindSlot(name)); }

    std::vector<Slot> slots_;
    // Open addressing over positions in slots_ (position + 1; 0 marks an
    // empty place), so that a page's many look-ups do not walk the whole
    // list and filling it costs no allocation per name.
    std::vector<uint32_t> index_;
    uint64_t nameLengths_ = 0;  // the lengths of the listed names (name_matching::LengthBit)
};

}  // namespace hodomex

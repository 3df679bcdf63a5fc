#include "template/variable_table.h"

namespace hodomex {

uint32_t VariableTable::HashText(std::string_view text) {
    const size_t start = text.size() > 4 ? 5 : 0;
    // Kept to 31 bits once at the end: the low 31 bits of 5*h + c depend
    // only on the low 31 bits of h.
    uint32_t h = 0;
    for (const char* c = text.data() + start; c < text.data() + text.size(); ++c) {
        // Case folded so that names equal ignoring case share a bucket.
        const auto folded = static_cast<signed char>(AsciiUpper(*c));
        h = 5 * h + static_cast<uint32_t>(static_cast<int32_t>(folded));
    }
    return h & 0x7fffffffU;
}

uint32_t VariableTable::HashName(const String& name) { return HashText(name.str()); }

size_t VariableTable::SlotOf(std::string_view name, uint32_t hash) const {
    const size_t mask = index_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = index_[slot];
        if (held == 0) return slot;
        const Entry& entry = entries_[held - 1];
        if (entry.hash != hash || entry.nameLength != name.size()) continue;
        // Names are written in one case almost always: bytes first.
        const std::string_view heldName = NameOf(entry);
        if (heldName == name || EqualsIgnoreCase(heldName, name)) return slot;
    }
}

void VariableTable::GrowIndex() {
    std::vector<uint32_t> old = std::move(index_);
    index_.assign(old.empty() ? 256 : old.size() * 2, 0);
    const size_t mask = index_.size() - 1;
    for (const uint32_t held : old) {
        if (held == 0) continue;
        size_t slot = entries_[held - 1].hash & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = held;
    }
}

bool VariableTable::Register(const String& name, Handler handler) {
    // At most three quarters full, so every search meets an empty slot.
    if ((entries_.size() + 1) * 4 > index_.size() * 3) GrowIndex();
    if (entries_.empty()) {
        entries_.reserve(128);
        names_.reserve(4096);
    }
    const std::string_view text = name.str();
    const uint32_t hash = HashText(text);
    const size_t slot = SlotOf(text, hash);
    if (index_[slot] != 0) return false;
    entries_.push_back({hash, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(text.size()),
                        std::move(handler)});
    names_.append(text);
    index_[slot] = static_cast<uint32_t>(entries_.size());
    return true;
}

const VariableTable::Handler* VariableTable::FindRegistered(const String& name) const {
    const std::string_view text = name.str();
    const uint32_t held = index_[SlotOf(text, HashText(text))];
    return held == 0 ? nullptr : &entries_[held - 1].handler;
}

void VariableTable::Clear() {
    names_.clear();
    entries_.clear();
    index_.clear();
}

}  // namespace hodomex

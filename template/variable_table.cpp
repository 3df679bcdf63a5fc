#include "template/variable_table.h"

namespace hodomex {

uint32_t VariableTable::HashText(std::string_view text) {
    const size_t start = text.size() > 4 ? 5 : 0;
    uint32_t h = 0;
    for (size_t i = start; i < text.size(); ++i) {
        // Case folded so that names equal ignoring case share a bucket.
        const auto c = static_cast<signed char>(AsciiUpper(text[i]));
        h = (5 * h + static_cast<uint32_t>(static_cast<int32_t>(c))) & 0x7fffffffU;
    }
    return h;
}

uint32_t VariableTable::HashName(const String& name) { return HashText(name.str()); }

size_t VariableTable::SlotOf(std::string_view name, uint32_t hash) const {
    const size_t mask = index_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = index_[slot];
        if (held == 0) return slot;
        const Entry& entry = entries_[held - 1];
        if (entry.hash == hash && EqualsIgnoreCase(NameOf(entry), name)) return slot;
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

const VariableTable::Handler* VariableTable::Find(const String& name) const {
    if (entries_.empty()) return nullptr;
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

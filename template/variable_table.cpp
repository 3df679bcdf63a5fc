#include "template/variable_table.h"

namespace hodomex {

VariableTable::VariableTable() {
    handlers_.max_load_factor(0.75F);
    handlers_.rehash(300);
}

uint32_t VariableTable::HashName(const String& name) {
    const std::string& text = name.str();
    const size_t start = text.size() > 4 ? 5 : 0;
    uint32_t h = 0;
    for (size_t i = start; i < text.size(); ++i) {
        // Case folded so that names equal ignoring case share a bucket.
        const auto c = static_cast<signed char>(AsciiUpper(text[i]));
        h = (5 * h + static_cast<uint32_t>(static_cast<int32_t>(c))) & 0x7fffffffU;
    }
    return h;
}

bool VariableTable::Register(const String& name, Handler handler) {
    return handlers_.emplace(name, std::move(handler)).second;
}

const VariableTable::Handler* VariableTable::Find(const String& name) const {
    const auto found = handlers_.find(name);
    return found == handlers_.end() ? nullptr : &found->second;
}

}  // namespace hodomex

// VariableTable: the parser's table from $GEO_ variable names to the
// application operations that produce their values (the trip application
// registers its result variables here). Names ignore ASCII case. The hash
// skips the "$GEO_" prefix of names longer than four characters and then
// takes h = 5*h + c over the rest as signed bytes, kept to 31 bits.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_string.h"
#include "template/template_value.h"

namespace hodomex {

class VariableTable {
public:
    using Handler = std::function<void(const String& name, TemplateValue& value)>;

    VariableTable() = default;

    // A name registered twice keeps its first handler; answers whether added.
    bool Register(const String& name, Handler handler);
    // Null when the name has no handler. Valid until the next Register.
    // Defined here: most pages ask it for every variable, and register nothing.
    const Handler* Find(const String& name) const { return entries_.empty() ? nullptr : FindRegistered(name); }
    size_t Size() const { return entries_.size(); }
    void Clear();

    static uint32_t HashName(const String& name);

private:
    // The table is filled once per request with about a hundred names and
    // then searched: the names lie one after another in one text, the
    // entries in one array and the index is open addressing over positions,
    // so filling it costs no allocation per name.
    struct Entry {
        uint32_t hash;
        uint32_t nameStart;
        uint32_t nameLength;
        Handler handler;
    };
    static uint32_t HashText(std::string_view text);
    const Handler* FindRegistered(const String& name) const;
    std::string_view NameOf(const Entry& entry) const { return {names_.data() + entry.nameStart, entry.nameLength}; }
    // The index slot that holds `name` or the empty slot where it belongs.
    size_t SlotOf(std::string_view name, uint32_t hash) const;
    void GrowIndex();

    std::string names_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> index_;  // entry position + 1; 0 marks an empty slot
};

}  // namespace hodomex

// VariableTable: the parser's table from $GEO_ variable names to the
// application operations that produce their values (the trip application
// registers its result variables here). Names ignore ASCII case. The hash
// skips the "$GEO_" prefix of names longer than four characters and then
// takes h = 5*h + c over the rest as signed bytes, kept to 31 bits.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "base/text_string.h"
#include "template/template_value.h"

namespace hodomex {

class VariableTable {
public:
    using Handler = std::function<void(const String& name, TemplateValue& value)>;

    VariableTable();

    // A name registered twice keeps its first handler; answers whether added.
    bool Register(const String& name, Handler handler);
    // Null when the name has no handler.
    const Handler* Find(const String& name) const;
    size_t Size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

    static uint32_t HashName(const String& name);

private:
    struct NameHash {
        size_t operator()(const String& name) const { return HashName(name); }
    };
    struct NameEqual {
        bool operator()(const String& a, const String& b) const { return a == b; }
    };
    std::unordered_map<String, Handler, NameHash, NameEqual> handlers_;
};

}  // namespace hodomex

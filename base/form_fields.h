// FormFields: the request's form fields, decoded from a query string or a
// POST body, stored under lower-case names and looked up with a table of
// short aliases (the short names keep generated URLs short).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/text_string.h"

namespace hodomex {

class FormFields {
public:
    // Clears the store, then fills it: NUL bytes dropped, '+' becomes a
    // space, pairs split at '&' and '=', %XX decoded in values only (%00
    // dropped), names lower-cased, empty names or values dropped, a later
    // pair replacing an earlier one.
    void ParseInput(const String& text);

    // True with the value trimmed when the field or its alias is present;
    // false with `value` emptied otherwise (also for a null name).
    bool GetField(const char* name, String& value) const;
    bool GetField(std::string_view name, String& value) const;
    bool HasField(const char* name) const;
    void SetField(const char* name, const String& value);

    // The alternative name of a field, see the tables in form_fields.cpp.
    static bool FindAlias(const String& name, String& alias);

    void Clear();
    const String& RawText() const { return raw_; }

    // The order of the stored names: their bytes, as std::less orders them.
    // A name asked in any case is placed where its lower-case form would
    // be, so a look-up needs no lower-case copy of the name.
    struct NameOrder {
        using is_transparent = void;
        struct AnyCase {
            std::string_view name;
        };
        bool operator()(const std::string& a, const std::string& b) const { return a < b; }
        bool operator()(const std::string& stored, AnyCase asked) const { return Compare(stored, asked.name) < 0; }
        bool operator()(AnyCase asked, const std::string& stored) const { return Compare(stored, asked.name) > 0; }
        // Three-way byte comparison of a stored name with the lower-case form of `asked`.
        static int Compare(std::string_view stored, std::string_view asked);
    };
    // Fields in ascending byte order of their (lower-case) names.
    using Map = std::map<std::string, String, NameOrder>;
    const Map& Fields() const { return fields_; }

    // Changes whenever the fields of this object may have changed (a parse,
    // a stored field, Clear, an assignment to or a move from it), so that a
    // text made from the fields can be kept until then.
    uint64_t Generation() const { return generation_.count; }

private:
    // The stored value of the field (named in any case) or its alias,
    // untrimmed, or null.
    const String* Find(std::string_view name) const;
    static bool AliasOfLower(std::string_view name, String& alias);
    // Whether `name` (lower case) is the alias of some long name.
    static bool IsAliasName(std::string_view name);
    void Store(std::string name, String value);

    // A count that copies do not carry: an object assigned to or moved from
    // gets a new count instead, so that equal counts of one object always
    // mean the same fields.
    struct GenerationCount {
        uint64_t count = 0;
        GenerationCount() = default;
        GenerationCount(const GenerationCount&) {}
        GenerationCount(GenerationCount&& other) noexcept { ++other.count; }
        GenerationCount& operator=(const GenerationCount&) {
            ++count;
            return *this;
        }
        GenerationCount& operator=(GenerationCount&& other) noexcept {
            ++count;
            ++other.count;
            return *this;
        }
        ~GenerationCount() = default;
    };

    String raw_;
    Map fields_;
    GenerationCount generation_;
    // Whether some stored name is an alias: only then can a look-up by the
    // long name find anything under its alias.
    bool holdsAlias_ = false;
};

// %XX (either case) becomes that byte, but %00 is dropped; any other '%'
// stays as it is.
std::string PercentDecode(const std::string& text);

}  // namespace hodomex

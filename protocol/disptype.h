// Disptype: a display type (a name and a number) under which the search and
// map servers know a kind of place.
//
// Wire form (framed: short 70, long size), then:
//   name   terminated string, at most 31 characters
//   value  long
//   flag   short (1 after Reset)
// DisptypeList is the list of display types, class id 120.
#pragma once

#include <cstdint>

#include "base/object.h"
#include "base/text_string.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

class Disptype : public Object {
public:
    static constexpr int16_t kClassId = 70;
    static constexpr int kMaxNameLength = 31;

    Disptype() = default;
    Disptype(const String& name_, int32_t value_, int16_t flag_) : name(name_), value(value_), flag(flag_) {}

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Standard messages ("can't read Disptype header", ...).
    int LoadMe(RecordStream& stream) override;
    // Logs "can't write Disptype" when a field after the header fails.
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    void Reset() override;
    // Same name (exact bytes) and value.
    bool IsEqual(const Object& other) const override;

    String name;
    int32_t value = 0;
    int16_t flag = 1;
};

using DisptypeList = TypedList<Disptype, 120>;

}  // namespace hodomex

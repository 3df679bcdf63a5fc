// Object: the root of every record exchanged with our servers. A record knows
// its class id, writes itself to a RecordStream and reads itself back, knows
// how many bytes it takes on the wire, resets and compares itself, and prints
// itself for debugging.
//
// A record may sit in at most one ObjectList; the list keeps the records and
// links each to its neighbours, so a record can step to the next one of the
// list that holds it (the next maneuver of a maneuver, for instance).
#pragma once

#include <cstdint>
#include <ostream>

namespace hodomex {

class RecordStream;
class ObjectList;

class Object {
public:
    Object() = default;
    // A copy is not in any list.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    virtual int16_t GetClassType() const = 0;
    virtual void Dump(std::ostream& out) const = 0;
    // Both answer 0 on success and 1 on failure. A failed read leaves the
    // record partly filled: the caller drops the whole exchange.
    virtual int LoadMe(RecordStream& stream) = 0;
    virtual int SaveMe(RecordStream& stream) const = 0;
    // Bytes the record takes when written, its own header included.
    virtual int32_t GetSize() const = 0;
    virtual void Reset() = 0;
    // Field-wise comparison; records of different classes are never equal.
    virtual bool IsEqual(const Object& other) const = 0;

    // Neighbours in the list that holds this record, or null.
    Object* Next() const { return next_; }
    Object* Previous() const { return previous_; }

private:
    friend class ObjectList;
    Object* next_ = nullptr;
    Object* previous_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const Object& record) {
    record.Dump(out);
    return out;
}

inline bool operator==(const Object& a, const Object& b) { return a.IsEqual(b); }

}  // namespace hodomex

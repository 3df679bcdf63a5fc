// Ticket: where an exchange connects, as the broker hands it out, with the
// broker's ticket words. The client sends it on to the server after the
// request header.
//
// Wire form (framed: short 10, long size), then:
//   ticket number  long (0 when no broker is used)
//   word 2         long
//   word 3         long
//   host           terminated string, at most 257 characters
//   port           short
#pragma once

#include <cstdint>

#include "base/object.h"
#include "base/text_string.h"

namespace hodomex {

class Ticket : public Object {
public:
    static constexpr int16_t kClassId = 10;
    static constexpr int kMaxHostLength = 257;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Logs "can't read Ticket header", "not a Ticket", "can't read Ticket
    // data length", "can't read Ticket data" and the size mismatch.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    void Reset() override;
    // Same host (exact bytes) and port.
    bool IsEqual(const Object& other) const override;

    int32_t number = 0;
    int32_t word2 = 0;
    int32_t word3 = 0;
    String host;
    uint16_t port = 0;
};

}  // namespace hodomex

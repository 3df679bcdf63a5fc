// memfile: a block of raw bytes (a map image, say) carried inside a record.
//
// Wire form (framed: short 90, long size = 10 + length), then:
//   length  long
//   data    that many raw bytes
// A length that is negative or above kMaxWireBytes fails the read.
#pragma once

#include <string>

#include "base/object.h"

namespace hodomex {

class memfile : public Object {
public:
    static constexpr int16_t kClassId = 90;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Logs "can't read memfile header", "not a memfile", "can't read memfile
    // data length" (size or length), "Memmap size mismatch, ..." and, when the
    // block comes short, "can't read MemFile: %d bytes read of %d".
    int LoadMe(RecordStream& stream) override;
    // Logs "can't write first part of memfile" or "can't write memfile".
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override { return 10 + static_cast<int32_t>(data_.size()); }
    void Reset() override { data_ = std::string(); }
    bool IsEqual(const Object& other) const override;

    const std::string& Data() const { return data_; }
    void SetData(std::string data) { data_ = std::move(data); }

private:
    std::string data_;
};

}  // namespace hodomex

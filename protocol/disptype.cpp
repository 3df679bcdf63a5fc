/*
 * Saves and loads a display type as a framed record. The header carries the size and is written
 * before the fields, so GetSize, SaveMe and LoadMe must agree on the same fields in the same
 * order: name, value, flag. A change to one needs the same change in the other two.
 */
#include "protocol/disptype.h"

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

int32_t Disptype::GetSize() const {
    return kFrameHeaderSize + RecordStream::StringSize(name, false) + RecordStream::LongSize() +
           RecordStream::ShortSize();
}

void Disptype::Reset() {
    name = String();
    value = 0;
    flag = 1;
}

int Disptype::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (RecordFrame::WriteHeader(stream, kClassId, GetSize())) return 1;
    if (stream.WriteString(name, false) || stream.WriteLong(value) || stream.WriteShort(flag)) {
        LogError("can't write Disptype");
        return 1;
    }
    return 0;
}

int Disptype::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("Disptype");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    String text;
    if (stream.ReadString(text, false) || stream.ReadLong(value) || stream.ReadShort(flag)) {
        return RecordFrame::DataFailed(messages);
    }
    // The name is replaced only after all three reads succeed, and a longer one is shortened
    // instead of failing the load.
    name = CutToFit(text, kMaxNameLength);
    // The size is computed from the name as kept, after the cut. The result is not used, so the
    // load still returns 0.
    RecordFrame::CheckSize(GetSize(), receivedSize, messages);
    return 0;
}

bool Disptype::IsEqual(const Object& other) const {
    const auto* type = dynamic_cast<const Disptype*>(&other);
    return type && name.EqualsExactly(type->name) && value == type->value;
}

void Disptype::Dump(std::ostream& out) const { out << kClassId << ", " << name << ", " << value << ", " << flag; }

}  // namespace hodomex

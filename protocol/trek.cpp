/*
 * Writes, reads, sizes, compares and prints the route record, and keeps its option word
 * consistent. SaveMe, LoadMe and GetSize follow the same field order, so a change to the wire form
 * has to be made in all three. The two lists encode themselves.
 */
#include "protocol/trek.h"

#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

namespace {

constexpr bool kCounted = true;

}  // namespace

int32_t CZLTrek::GetSize() const {
    return RecordStream::ShortSize() + 2 * RecordStream::LongSize() + RecordStream::StringSize(region_, kCounted) +
           locations_.GetSize() + legs_.GetSize();
}

// link_ is kept: Route() resets the record in the middle of an exchange.
void CZLTrek::Reset() {
    result_ = 0;
    flags_ = 0;
    region_ = String();
    locations_.Reset();
    legs_.Reset();
}

// The rival bit goes first: shortest set on 0x12 gives 0x22.
void CZLTrek::SetFlag(TrekFlag flag) {
    if (flag == kTrekFastest) flags_ &= ~static_cast<uint32_t>(kTrekShortest);
    if (flag == kTrekShortest) flags_ &= ~static_cast<uint32_t>(kTrekFastest);
    flags_ |= flag;
}

void CZLTrek::SetLanguage(uint32_t language) {
    // The old number is cleared before the new one goes in; bits above the sixth are masked off,
    // so 64 would store 0.
    flags_ = (flags_ & ~kTrekLanguageMask) | ((language << kTrekLanguageShift) & kTrekLanguageMask);
}

int CZLTrek::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    // Nonzero means failure, so || stops at the first write that fails.
    return stream.WriteShort(kClassId) || stream.WriteLong(result_) ||
                   stream.WriteLong(static_cast<int32_t>(flags_)) || stream.WriteString(region_, kCounted) ||
                   locations_.SaveMe(stream) || legs_.SaveMe(stream)
               ? 1
               : 0;
}

int CZLTrek::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    if (RecordFrame::ReadClassId(stream, kClassId, "data isn't a CZLTrek")) return 1;
    // After the class id check, so a wrong id leaves the old contents untouched; a later failure
    // leaves the record partly filled.
    Reset();
    int32_t flags = 0;
    if (stream.ReadLong(result_) || stream.ReadLong(flags)) return 1;
    flags_ = static_cast<uint32_t>(flags);
    return stream.ReadString(region_, kCounted) || locations_.LoadMe(stream) || legs_.LoadMe(stream) ? 1 : 0;
}

bool CZLTrek::IsEqual(const Object& other) const {
    const auto* trek = dynamic_cast<const CZLTrek*>(&other);
    return trek && result_ == trek->result_ && flags_ == trek->flags_ && region_.EqualsExactly(trek->region_) &&
           locations_.IsEqual(trek->locations_) && legs_.IsEqual(trek->legs_);
}

void CZLTrek::Dump(std::ostream& out) const {
    out << "result = " << result_ << "; returnData flags=" << flags_ << "; region = " << region_ << '\n';
    locations_.Dump(out);
    out << '\n';
    legs_.Dump(out);
    out << '\n';
}

}  // namespace hodomex

// Place on the wire: class id 60, framed (offset 0 class id short, offset 2
// size long), then in this order:
//
//   name            terminated string
//   position        latitude/longitude (two longs, 1/10,000 degree)
//   number          long
//   icon id         long
//   text 0, address line 1, address line 2, city, county, state, country,
//   postal code, phone, var 1, var 2, var 3, var 4
//                   terminated strings
//   value           float ("%f" text, terminated)
//   flag word       short
//
// Size: 6 + 8 + 4 + 4 + the fourteen strings (length + 1 each) + the float
// text length + 1 + 2. The reader logs only "data isn't a Place" (wrong class
// id) and the size mismatch; its other failures are reported by the record
// that holds the place.
#include <array>

#include "base/place.h"
#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

namespace {

const FrameMessages& PlaceMessages() {
    static const FrameMessages messages{"", "data isn't a Place", "", "", "Place"};
    return messages;
}

// The texts after the icon id, in wire order.
template <typename P>
auto WireTexts(P& place) {
    return std::array{&place.text0,      &place.address1, &place.address2, &place.city,
                      &place.county,     &place.state,    &place.country,  &place.postalCode,
                      &place.phone,      &place.var1,     &place.var2,     &place.var3,
                      &place.var4};
}

}  // namespace

int32_t Place::GetSize() const {
    int32_t size = kFrameHeaderSize + RecordStream::StringSize(name, false) + RecordStream::LatLngSize() +
                   2 * RecordStream::LongSize();
    for (const String* text : WireTexts(*this)) size += RecordStream::StringSize(*text, false);
    return size + RecordStream::FloatSize(value) + RecordStream::ShortSize();
}

int Place::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    // Place::GetSize, not the virtual one: a record built on a place frames
    // only the place part.
    if (RecordFrame::WriteHeader(stream, kClassId, Place::GetSize())) return 1;
    if (stream.WriteString(name, false) || stream.WriteLatLng(position) || stream.WriteLong(number) ||
        stream.WriteLong(iconId)) {
        return 1;
    }
    for (const String* text : WireTexts(*this)) {
        if (stream.WriteString(*text, false)) return 1;
    }
    if (stream.WriteFloat(value) || stream.WriteShort(static_cast<int16_t>(flags))) return 1;
    return 0;
}

int Place::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    const FrameMessages& messages = PlaceMessages();
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    if (stream.ReadString(name, false) || stream.ReadLatLng(position) || stream.ReadLong(number) ||
        stream.ReadLong(iconId)) {
        return RecordFrame::DataFailed(messages);
    }
    for (String* text : WireTexts(*this)) {
        if (stream.ReadString(*text, false)) return RecordFrame::DataFailed(messages);
    }
    int valueTextLength = 0;
    int16_t flagWord = 0;
    if (stream.ReadFloat(value, &valueTextLength) || stream.ReadShort(flagWord)) {
        return RecordFrame::DataFailed(messages);
    }
    flags = static_cast<uint16_t>(flagWord);
    const int32_t computed = Place::GetSize() - RecordStream::FloatSize(value) + valueTextLength + 1;
    RecordFrame::CheckSize(computed, receivedSize, messages);
    return 0;
}

bool Place::IsEqual(const Object& other) const {
    const auto* place = dynamic_cast<const Place*>(&other);
    return place && other.GetClassType() == kClassId && IsEqual(*place);
}

void Place::Dump(std::ostream& out) const {
    out << kClassId << ", " << name << ", " << position << ", " << number << ", " << iconId;
    for (const String* text : WireTexts(*this)) out << ", " << *text;
    out << ", " << value << ", " << flags;
}

}  // namespace hodomex

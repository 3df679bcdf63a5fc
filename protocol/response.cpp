/*
 * Saves, loads, compares and dumps a server's answer: a framed block of plain fields, followed by
 * the image and the places, which carry their own framing. The size field covers the framed block
 * only, so FramedSize goes into and is checked against the header, while GetSize gives the whole
 * length. SaveMe and LoadMe must keep the same field order, because the wire form has nothing to
 * tell fields apart.
 */
#include "protocol/response.h"

#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

// With both texts empty this is 6 + 12 + 2 + 8 + 2 + 1 + 1 = 32.
int32_t Response::FramedSize() const {
    return kFrameHeaderSize + 3 * RecordStream::LongSize() + RecordStream::ShortSize() +
           RecordStream::LatLngSize() + RecordStream::ShortSize() + RecordStream::StringSize(text1, false) +
           RecordStream::StringSize(text2, false);
}

int32_t Response::GetSize() const { return FramedSize() + image.GetSize() + places.GetSize(); }

void Response::Reset() {
    word1 = word2 = returnCode = 0;
    positionChanged = 0;
    position = LatLng();
    zoomLevel = 0;
    text1 = String();
    text2 = String();
    image.Reset();
    places.Reset();
}

int Response::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    // The first failing write ends the chain, so no later field or record is attempted.
    return RecordFrame::WriteHeader(stream, kClassId, FramedSize()) || stream.WriteLong(word1) ||
                   stream.WriteLong(word2) || stream.WriteLong(returnCode) || stream.WriteShort(positionChanged) ||
                   stream.WriteLatLng(position) || stream.WriteShort(zoomLevel) ||
                   stream.WriteString(text1, false) || stream.WriteString(text2, false) || image.SaveMe(stream) ||
                   places.SaveMe(stream)
               ? 1
               : 0;
}

int Response::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("Response");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    // The texts are read into locals and cut before they are stored. The other fields are
    // overwritten as they arrive, so after a failed load the object can hold a mix of old and new
    // values.
    String first, second;
    if (stream.ReadLong(word1) || stream.ReadLong(word2) || stream.ReadLong(returnCode) ||
        stream.ReadShort(positionChanged) || stream.ReadLatLng(position) || stream.ReadShort(zoomLevel) ||
        stream.ReadString(first, false) || stream.ReadString(second, false)) {
        return RecordFrame::DataFailed(messages);
    }
    text1 = CutToFit(first, kMaxTextLength);
    text2 = CutToFit(second, kMaxTextLength);
    // Must follow the cuts, since it measures the stored texts. A mismatch is only logged, and
    // reading goes on with the image.
    RecordFrame::CheckSize(FramedSize(), receivedSize, messages);
    // The places directly follow the image, so they are not tried once the image has failed.
    return image.LoadMe(stream) || places.LoadMe(stream) ? 1 : 0;
}

bool Response::IsEqual(const Object& other) const {
    const auto* response = dynamic_cast<const Response*>(&other);
    return response && word1 == response->word1 && word2 == response->word2 &&
           returnCode == response->returnCode && positionChanged == response->positionChanged &&
           position == response->position && zoomLevel == response->zoomLevel &&
           text1.EqualsExactly(response->text1) && text2.EqualsExactly(response->text2) &&
           image.IsEqual(response->image) && places.IsEqual(response->places);
}

void Response::Dump(std::ostream& out) const {
    out << kClassId << ", " << word1 << ", " << word2 << ", " << returnCode << ", " << positionChanged << ", "
        << position << ", " << zoomLevel << ", " << text1 << ", " << text2 << '\n';
    image.Dump(out);
    out << '\n';
    places.Dump(out);
}

}  // namespace hodomex

/*
 * Resets, measures, saves, loads, compares and prints the search record. On the wire it has two
 * parts: a framed run of plain fields, whose length FramedSize() works out, and after it five
 * nested records that save and load themselves. FramedSize(), SaveMe() and LoadMe() each spell out
 * the same field order, so a field added to one has to go into the others. The extra record is
 * only a borrowed pointer and takes no part in any of these.
 */
#include "protocol/trovanel.h"

#include "base/record_frame.h"
#include "base/record_stream.h"
#include "protocol/protocol_version.h"

namespace hodomex {

// The constructor runs this too, so these values, not the zeros in the class definition, are what
// a new record holds.
void Trovanel::Reset() {
    versionText = kProtocolVersion;
    mapCentre = LatLng(37.5, -95.0);
    zoomLevel = 5;
    imageWidth = 450;
    imageHeight = 250;
    word6 = 0;
    short7 = 0;
    searchPosition = LatLng(37.5, -95.0);
    searchRadius = 0;
    word10 = 0;
    resultLimit = 512;
    short12 = short13 = short14 = 0;
    short15 = 1;
    dataSet = String();
    image.Reset();
    importFiles.Reset();
    drawPlaces.Reset();
    displayTypes.Reset();
    searchPlace.Reset();
    // Only forgotten, not deleted, since the record doesn't own it; a caller who wants one must
    // set it after the reset.
    extraRecord_ = nullptr;
}

// The terms follow the wire order: the four longs are zoom, width, height and word 6, the two
// later ones word 10 and the result limit. The radius travels as text, so its size depends on its
// value.
int32_t Trovanel::FramedSize() const {
    return kFrameHeaderSize + RecordStream::StringSize(versionText, false) + RecordStream::LatLngSize() +
           4 * RecordStream::LongSize() + RecordStream::ShortSize() + RecordStream::LatLngSize() +
           RecordStream::FloatSize(searchRadius) + 2 * RecordStream::LongSize() + 4 * RecordStream::ShortSize() +
           RecordStream::StringSize(dataSet, false);
}

int32_t Trovanel::GetSize() const {
    return FramedSize() + image.GetSize() + importFiles.GetSize() + drawPlaces.GetSize() +
           displayTypes.GetSize() + searchPlace.GetSize();
}

int Trovanel::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    // The header goes out before the fields, so the size has to be computed beforehand rather than
    // counted while writing. The chain stops at the first write that fails.
    return RecordFrame::WriteHeader(stream, kClassId, FramedSize()) || stream.WriteString(versionText, false) ||
                   stream.WriteLatLng(mapCentre) || stream.WriteLong(zoomLevel) || stream.WriteLong(imageWidth) ||
                   stream.WriteLong(imageHeight) || stream.WriteLong(word6) || stream.WriteShort(short7) ||
                   stream.WriteLatLng(searchPosition) || stream.WriteFloat(searchRadius) ||
                   stream.WriteLong(word10) || stream.WriteLong(resultLimit) || stream.WriteShort(short12) ||
                   stream.WriteShort(short13) || stream.WriteShort(short14) || stream.WriteShort(short15) ||
                   stream.WriteString(dataSet, false) || image.SaveMe(stream) || importFiles.SaveMe(stream) ||
                   drawPlaces.SaveMe(stream) || displayTypes.SaveMe(stream) || searchPlace.SaveMe(stream)
               ? 1
               : 0;
}

int Trovanel::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("Trovanel");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    // The texts wait in locals until the whole framed part has arrived. A failed read therefore
    // leaves versionText and dataSet alone, while numbers already read have replaced the old ones;
    // nothing is reset first.
    String version, set;
    int radiusTextLength = 0;
    if (stream.ReadString(version, false) || stream.ReadLatLng(mapCentre) || stream.ReadLong(zoomLevel) ||
        stream.ReadLong(imageWidth) || stream.ReadLong(imageHeight) || stream.ReadLong(word6) ||
        stream.ReadShort(short7) || stream.ReadLatLng(searchPosition) ||
        stream.ReadFloat(searchRadius, &radiusTextLength) || stream.ReadLong(word10) ||
        stream.ReadLong(resultLimit) || stream.ReadShort(short12) || stream.ReadShort(short13) ||
        stream.ReadShort(short14) || stream.ReadShort(short15) || stream.ReadString(set, false)) {
        return RecordFrame::DataFailed(messages);
    }
    versionText = CutToFit(version, kMaxVersionLength);
    dataSet = CutToFit(set, kMaxDataSetLength);
    // The sender may have written the radius with other digits than we would, so our own text size
    // is swapped for the length received plus one. For a radius of 0.5, "%f" gives the 8
    // characters 0.500000; if 0.5 arrived, 3 + 1 bytes are counted instead.
    const int32_t computed = FramedSize() - RecordStream::FloatSize(searchRadius) + radiusTextLength + 1;
    // The answer is not used here, so loading goes on with the nested records whatever the
    // comparison finds.
    RecordFrame::CheckSize(computed, receivedSize, messages);
    return image.LoadMe(stream) || importFiles.LoadMe(stream) || drawPlaces.LoadMe(stream) ||
                   displayTypes.LoadMe(stream) || searchPlace.LoadMe(stream)
               ? 1
               : 0;
}

// Compares everything that travels; two records that differ only in their extra record are equal.
// The radius must match exactly, with no tolerance.
bool Trovanel::IsEqual(const Object& other) const {
    const auto* t = dynamic_cast<const Trovanel*>(&other);
    return t && versionText.EqualsExactly(t->versionText) && mapCentre == t->mapCentre &&
           zoomLevel == t->zoomLevel && imageWidth == t->imageWidth && imageHeight == t->imageHeight &&
           word6 == t->word6 && short7 == t->short7 && searchPosition == t->searchPosition &&
           searchRadius == t->searchRadius && word10 == t->word10 && resultLimit == t->resultLimit &&
           short12 == t->short12 && short13 == t->short13 && short14 == t->short14 && short15 == t->short15 &&
           dataSet.EqualsExactly(t->dataSet) && image.IsEqual(t->image) && importFiles.IsEqual(t->importFiles) &&
           drawPlaces.IsEqual(t->drawPlaces) && displayTypes.IsEqual(t->displayTypes) &&
           searchPlace.IsEqual(static_cast<const Object&>(t->searchPlace));
}

// Rounding here means the position in memory already has the precision it will have after a trip
// over the wire. Assigning searchPosition directly skips this.
void Trovanel::SetSearchPosition(const LatLng& position) {
    const LatLng::Integers integers = position.ToRoundedIntegers();
    searchPosition = LatLng::FromIntegers(integers[0], integers[1]);
}

// The type must not be null, as it is dereferenced for the comparison. When an equal one is
// listed, the new object is freed on return and the list keeps its length and order.
void Trovanel::AddDisptype(std::unique_ptr<Disptype> type) {
    for (Disptype& listed : displayTypes) {
        if (listed.IsEqual(*type)) {
            listed.flag = type->flag;
            return;
        }
    }
    displayTypes.Append(std::move(type));
}

// Mask bits combine: 1 + 16 prints the fields and the search place. Sections come in the order
// below, not in the order of their bits.
void Trovanel::Dump(std::ostream& out, int mask) const {
    if (mask & kDumpFields) {
        out << kClassId << ", " << versionText << ", " << mapCentre << ", " << zoomLevel << ", " << imageWidth
            << ", " << imageHeight << ", " << word6 << ", " << short7 << ", " << searchPosition << ", "
            << searchRadius << ", " << word10 << ", " << resultLimit << ", " << short12 << ", " << short13 << ", "
            << short14 << ", " << short15 << ", " << dataSet << '\n';
    }
    if (mask & kDumpSearchPlace) out << "SEARCH PLACE: " << static_cast<const Object&>(searchPlace) << '\n';
    if (mask & kDumpImage) out << "IMAGE: " << image << '\n';
    if (mask & kDumpImportFiles) out << "IMPORT FILE LIST: " << importFiles;
    if (mask & kDumpDrawPlaces) out << "DRAWPLACE LIST: " << drawPlaces;
    if (mask & kDumpDisplayTypes) out << "TYPE LIST: " << displayTypes;
}

}  // namespace hodomex

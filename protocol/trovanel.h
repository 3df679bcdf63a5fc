// Trovanel: the search record sent to the map database (search) server.
//
// Wire form (framed: short 140, long size), then:
//   version text     terminated string, at most 63 characters
//   map centre       latitude/longitude (two longs, 1/10,000 degree)
//   zoom level       long
//   image width      long
//   image height     long
//   word 6           long
//   short 7          short
//   search position  latitude/longitude
//   search radius    float ("%f" text)
//   word 10          long
//   result limit     long
//   shorts 12 .. 15  four shorts
//   data set         terminated string, at most 32 characters
//   image            memfile record
//   import files     ImportFileList (class id 130)
//   places to draw   PlaceList (class id 110)
//   display types    DisptypeList (class id 120)
//   search place     Place record (class id 60)
// The size field counts the fields up to the data set only.
//
// Besides the wire fields the record may point at an extra record (not
// owned) that a search with parameter bit 0x100 sends right after it.
#pragma once

#include <cstdint>

#include "base/lat_lng.h"
#include "base/object.h"
#include "base/place.h"
#include "base/text_string.h"
#include "protocol/disptype.h"
#include "protocol/import_file.h"
#include "protocol/memfile.h"
#include "protocol/place_list.h"

namespace hodomex {

class Trovanel : public Object {
public:
    static constexpr int16_t kClassId = 140;
    static constexpr int kMaxVersionLength = 63;
    static constexpr int kMaxDataSetLength = 32;

    // Dump masks.
    static constexpr int kDumpFields = 1;
    static constexpr int kDumpImage = 2;
    static constexpr int kDumpImportFiles = 4;
    static constexpr int kDumpDisplayTypes = 8;
    static constexpr int kDumpSearchPlace = 16;
    static constexpr int kDumpDrawPlaces = 32;

    Trovanel() { Reset(); }

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override { Dump(out, ~0); }
    void Dump(std::ostream& out, int mask) const;
    // Standard messages ("can't read Trovanel header", ...).
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    void Reset() override;
    bool IsEqual(const Object& other) const override;

    // Stored rounded to 1/10,000 degree, as it travels.
    void SetSearchPosition(const LatLng& position);
    void SetSearchRadius(float radius) { searchRadius = radius; }
    void SetResultLimit(int32_t limit) { resultLimit = limit; }
    // An equal display type (same name and value) already listed only takes
    // the new one's flag; otherwise the new one is appended.
    void AddDisptype(std::unique_ptr<Disptype> type);
    // Not owned; null for none.
    void SetExtraRecord(const Object* record) { extraRecord_ = record; }
    const Object* GetExtraRecord() const { return extraRecord_; }

    String versionText;
    LatLng mapCentre;
    int32_t zoomLevel = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t word6 = 0;
    int16_t short7 = 0;
    LatLng searchPosition;
    float searchRadius = 0;
    int32_t word10 = 0;
    int32_t resultLimit = 0;
    int16_t short12 = 0;
    int16_t short13 = 0;
    int16_t short14 = 0;
    int16_t short15 = 0;
    String dataSet;
    memfile image;
    ImportFileList importFiles;
    PlaceList drawPlaces;
    DisptypeList displayTypes;
    Place searchPlace;

private:
    int32_t FramedSize() const;

    const Object* extraRecord_ = nullptr;
};

}  // namespace hodomex

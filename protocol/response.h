// Response: a search server's answer.
//
// Wire form (framed: short 50, long size), then:
//   word 1            long
//   word 2            long
//   return code       long: 0 success (return_code_text.h for the others)
//   position changed  short: 1 when position and zoom are to be taken over
//   position          latitude/longitude (two longs, 1/10,000 degree)
//   zoom level        short
//   text 1            terminated string, at most 259 characters
//   text 2            terminated string, at most 259 characters
//   image             memfile record (its own framing)
//   places            PlaceList (class id 110)
// The size field counts the fields up to text 2 only.
#pragma once

#include <cstdint>

#include "base/lat_lng.h"
#include "base/object.h"
#include "base/text_string.h"
#include "protocol/memfile.h"
#include "protocol/place_list.h"

namespace hodomex {

class Response : public Object {
public:
    static constexpr int16_t kClassId = 50;
    static constexpr int kMaxTextLength = 259;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Logs "can't read Response header", "not a Response", "can't read
    // Response data length", "can't read Response data" and the size mismatch.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    // The framed part plus the embedded image and places.
    int32_t GetSize() const override;
    void Reset() override;
    bool IsEqual(const Object& other) const override;

    int32_t word1 = 0;
    int32_t word2 = 0;
    int32_t returnCode = 0;
    int16_t positionChanged = 0;
    LatLng position;
    int16_t zoomLevel = 0;
    String text1;
    String text2;
    memfile image;
    PlaceList places;

private:
    int32_t FramedSize() const;
};

}  // namespace hodomex

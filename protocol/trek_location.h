// TrekLocation: one location of a route request, a Place with the server's
// verdict on it and the candidates it found.
//
// Wire form:
//   the place      a complete Place record (class id 60, framed; its size
//                  field counts the place part only; base/place_record.cpp)
//   STATUS         long: set by the server
//   USING          long: how the server is to use the location
//   candidates     PlaceList (class id 110)
// TrekLocationList is the list of locations, class id 110.
#pragma once

#include "base/place.h"
#include "protocol/place_list.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

class TrekLocation : public Place {
public:
    TrekLocation() = default;
    TrekLocation(const TrekLocation& other) = default;
    TrekLocation& operator=(const TrekLocation& other) = default;

    // The place's dump, then ";STATUS=", ";USING=" and a line feed.
    void Dump(std::ostream& out) const override;
    // Resets first; a failure of any of the four parts fails the record.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    // The place part and the candidates; STATUS and USING keep their values.
    void Reset() override;
    // Place equality, same STATUS and USING, equal candidates.
    bool IsEqual(const Object& other) const override;
    using Place::IsEqual;

    int32_t GetStatus() const { return status_; }
    void SetStatus(int32_t status) { status_ = status; }
    int32_t GetUsing() const { return using_; }
    void SetUsing(int32_t use) { using_ = use; }
    const PlaceList& GetCandidates() const { return candidates_; }
    PlaceList& GetCandidates() { return candidates_; }

private:
    int32_t status_ = 0;
    int32_t using_ = 0;
    PlaceList candidates_;
};

using TrekLocationList = TypedList<TrekLocation, 110>;

}  // namespace hodomex

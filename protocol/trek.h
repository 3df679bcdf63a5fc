// CZLTrek: the route record. The program fills in the locations and the
// option word and sends it to the route server (request code 90, see
// Route()); the server sends the same record back with its answer: a result
// code, the locations as it understood them, and the legs of the route.
//
// Wire form (no size field; the region is a counted string):
//   short   204
//   result  long
//   flags   long: the returnData option word (trek_flags.h)
//   region  counted string: the data set
//   locations  TrekLocationList (class id 110)
//   legs       TrekLegList (class id 100)
#pragma once

#include <cstdint>
#include <memory>

#include "base/object.h"
#include "base/text_string.h"
#include "protocol/trek_flags.h"
#include "protocol/trek_leg.h"
#include "protocol/trek_location.h"

namespace hodomex {

class ServerLink;

class CZLTrek : public Object {
public:
    static constexpr int16_t kClassId = 204;
    static constexpr int32_t kRouteRequestCode = 90;

    CZLTrek() = default;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Logs "data isn't a CZLTrek" on a wrong class id; resets before reading.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    // Everything to 0 and empty (the flags too, which start at 2).
    void Reset() override;
    bool IsEqual(const Object& other) const override;

    void AddLocation(std::unique_ptr<TrekLocation> location) { locations_.Append(std::move(location)); }
    const TrekLocationList& GetLocations() const { return locations_; }
    TrekLocationList& GetLocations() { return locations_; }
    const TrekLegList& GetLegs() const { return legs_; }
    TrekLegList& GetLegs() { return legs_; }

    int32_t GetResult() const { return result_; }
    void SetResult(int32_t result) { result_ = result; }
    const String& GetRegion() const { return region_; }
    void SetRegion(const String& region) { region_ = region; }

    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    // Setting fastest clears shortest and the other way round.
    void SetFlag(TrekFlag flag);
    void ClearFlag(TrekFlag flag) { flags_ &= ~static_cast<uint32_t>(flag); }
    bool TestFlag(TrekFlag flag) const { return (flags_ & flag) != 0; }
    // The 6-bit narrative language number in bits 26 to 31.
    void SetLanguage(uint32_t language);
    uint32_t GetLanguage() const { return flags_ >> kTrekLanguageShift; }

    // The connection Route() uses; not owned.
    void SetServerLink(ServerLink* link) { link_ = link; }
    // Sends this record to the route server and reads the answer back into
    // it. Answers 0 on success, 1 when the exchange failed (then nothing in
    // the record is to be used).
    int Route();

private:
    int32_t result_ = 0;
    uint32_t flags_ = kTrekHighlight;
    String region_;
    TrekLocationList locations_;
    TrekLegList legs_;
    ServerLink* link_ = nullptr;
};

}  // namespace hodomex

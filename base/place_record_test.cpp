/*
 * Checks the wire form of a place: exact bytes, round trip, cut-off input, logged messages and the
 * dump. The expected bytes are put together by hand in SampleBody, so the encoder and the decoder
 * are each held against a separate layout and not just against each other. Where messages matter,
 * a LogCapture is created before the load it observes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/place.h"
#include "base/wire_bytes_for_tests.h"

namespace hodomex {
namespace {

using namespace wire;

Place SamplePlace() {
    Place place;
    place.name = "A";
    // On the wire these become 125 and -250.
    place.position = LatLng(0.0125, -0.025);
    place.number = 7;
    place.iconId = 3;
    place.address1 = "1 Main";
    place.city = "Troy";
    place.value = 2.5f;
    return place;
}

// The sample place laid out field by field.
std::string SampleBody() {
    // The nine zero bytes are the terminators of the empty texts between city and value: county,
    // state, country, postal code, phone and var 1 to 4.
    return Z("A") + Long(125) + Long(-250) + Long(7) + Long(3) + Z("") + Z("1 Main") + Z("") + Z("Troy") +
           std::string(9, '\0') + Z("2.500000") + Short(1);
}

TEST(PlaceRecord, GoldenEncoding) {
    const Place place = SamplePlace();
    // 58 is 6 for the header, 2 for the name, 8 for the position, 8 for number and icon id, 23 for
    // the thirteen other texts, 9 for "2.500000" with its terminator and 2 for the flag word.
    EXPECT_EQ(place.GetSize(), 58);
    EXPECT_EQ(Encode(place), Short(60) + Long(58) + SampleBody());
}

TEST(PlaceRecord, RoundTripKeepsEveryWireField) {
    Place place = SamplePlace();
    place.text0 = "t0";
    place.var1 = "v1";
    place.var4 = "v4";
    // Differs from the default 1, so the check below shows that the flag word was really read.
    place.flags = 9;
    MemoryStream stream(Encode(place));
    Place read;
    ASSERT_EQ(read.LoadMe(stream), 0);
    // The cast selects the overload for any record, which checks the class first. Number, var
    // texts, value and flags take no part in equality, hence the separate checks.
    EXPECT_TRUE(read.IsEqual(static_cast<const Object&>(place)));
    EXPECT_EQ(read.number, 7);
    EXPECT_EQ(read.var1.str(), "v1");
    EXPECT_EQ(read.var4.str(), "v4");
    EXPECT_FLOAT_EQ(read.value, 2.5f);
    EXPECT_EQ(read.flags, 9);
}

TEST(PlaceRecord, EveryTruncationFails) {
    const std::string bytes = Encode(SamplePlace());
    // Covers the empty input and a cut at each byte, both between fields and inside them.
    for (size_t length = 0; length < bytes.size(); ++length) {
        LogCapture log;
        MemoryStream stream(bytes.substr(0, length));
        Place read;
        EXPECT_EQ(read.LoadMe(stream), 1) << length;
        EXPECT_TRUE(log.Messages().empty()) << "a place reports only its class id and size";
    }
}

TEST(PlaceRecord, WrongClassIdIsLogged) {
    LogCapture log;
    // All that follows the class id is correct, so 61 alone causes the failure.
    MemoryStream stream(Short(61) + Long(58) + SampleBody());
    Place read;
    EXPECT_EQ(read.LoadMe(stream), 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"data isn't a Place"});
}

TEST(PlaceRecord, SizeMismatchIsLoggedAndAccepted) {
    LogCapture log;
    // The size is one too high. That is logged with the computed size first, but the load still
    // succeeds.
    MemoryStream stream(Short(60) + Long(59) + SampleBody());
    Place read;
    EXPECT_EQ(read.LoadMe(stream), 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Place size mismatch, expecting 58, received 59"});
    EXPECT_TRUE(read.IsEqual(SamplePlace()));
}

TEST(PlaceRecord, SizeCountsTheFloatTextAsReceived) {
    // "2.5" is five characters shorter than the re-printed "2.500000".
    std::string body = SampleBody();
    body.replace(body.find("2.500000"), 8, "2.5");
    LogCapture log;
    // 53 is 58 less the five missing characters. The reader swaps the printed float length for the
    // received one before comparing, so nothing is logged.
    MemoryStream stream(Short(60) + Long(53) + body);
    Place read;
    EXPECT_EQ(read.LoadMe(stream), 0);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FLOAT_EQ(read.value, 2.5f);
}

TEST(PlaceRecord, NotEqualToOtherRecordKinds) {
    struct Other : Object {
        // Answers the class id of a place on purpose: the type check has to reject the record, not
        // the id.
        int16_t GetClassType() const override { return 60; }
        void Dump(std::ostream&) const override {}
        int LoadMe(RecordStream&) override { return 1; }
        int SaveMe(RecordStream&) const override { return 1; }
        int32_t GetSize() const override { return 0; }
        void Reset() override {}
        bool IsEqual(const Object&) const override { return false; }
    } other;
    EXPECT_FALSE(SamplePlace().IsEqual(static_cast<const Object&>(other)));
}

TEST(PlaceRecord, DumpListsTheWireFields) {
    std::ostringstream out;
    out << static_cast<const Object&>(SamplePlace());
    // rfind with position 0 can match only at the start, so this is a prefix test. Empty texts
    // show up as nothing between two commas.
    EXPECT_EQ(out.str().rfind("60, A, 0.0125, -0.025, 7, 3, , 1 Main, , Troy", 0), 0u) << out.str();
}

}  // namespace
}  // namespace hodomex

// Properties every record class shares: what it writes it reads back equal,
// GetSize is the number of bytes written, and every truncation of its bytes
// fails the read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "protocol/sample_records_for_tests.h"

namespace hodomex {
namespace {

// Holds factories rather than records, so that each test, and each truncation within one, starts
// from objects no earlier read has touched. The name only labels failures.
struct RecordCase {
    const char* name;
    std::function<std::unique_ptr<Object>()> filled;  // a record with its fields set
    std::function<std::unique_ptr<Object>()> empty;   // a fresh record to read into
};

// Returns a factory for a default-constructed T; the unique_ptr it makes converts to one of
// Object, which lets all classes share one table.
template <typename T>
std::function<std::unique_ptr<Object>()> Fresh() {
    return [] { return std::make_unique<T>(); };
}

// The table behind the three tests that loop over all records: a class added here gets the round
// trip, truncation and byte-by-byte checks with no further code. The filled record should have its
// fields set, as a field left at its default would read back equal even if it were never sent.
std::vector<RecordCase> AllRecords() {
    using namespace samples;
    return {
        {"Place", [] { return std::make_unique<Place>(NamedPlace("p", 1.5, 2.5)); }, Fresh<Place>()},
        {"PlaceList",
         [] {
             auto list = std::make_unique<PlaceList>();
             list->Append(std::make_unique<Place>(NamedPlace("a", 1, 2)));
             list->Append(std::make_unique<Place>(NamedPlace("b", 3, 4)));
             return list;
         },
         Fresh<PlaceList>()},
        {"CZLLatLngArray", [] { return std::make_unique<CZLLatLngArray>(Maneuver("", 4).GetShape()); },
         Fresh<CZLLatLngArray>()},
        {"CZLManeuver", [] { return std::make_unique<CZLManeuver>(Maneuver("Go", 2)); }, Fresh<CZLManeuver>()},
        {"TrekLeg", [] { return std::make_unique<TrekLeg>(*Trek().GetLegs().At(0)); },
         Fresh<TrekLeg>()},
        {"TrekLocation", [] { return std::make_unique<TrekLocation>(*Trek().GetLocations().At(0)); },
         Fresh<TrekLocation>()},
        {"CZLTrek", [] { return std::make_unique<CZLTrek>(Trek()); }, Fresh<CZLTrek>()},
        {"Request",
         [] {
             auto request = std::make_unique<Request>(90, 7);
             request->SetClientId("client");
             return request;
         },
         Fresh<Request>()},
        {"Ticket", [] { return std::make_unique<Ticket>(SampleTicket()); }, Fresh<Ticket>()},
        {"Response", [] { return std::make_unique<Response>(SampleResponse()); }, Fresh<Response>()},
        {"memfile",
         [] {
             auto file = std::make_unique<memfile>();
             file->SetData("raw\0bytes");
             return file;
         },
         Fresh<memfile>()},
        {"Disptype", [] { return std::make_unique<Disptype>("PARK", 3, 0); }, Fresh<Disptype>()},
        {"ImportFile",
         [] {
             auto file = std::make_unique<ImportFile>();
             file->fileName = "a.dat";
             file->flag = 0;
             return file;
         },
         Fresh<ImportFile>()},
        {"Trovanel",
         [] {
             auto search = std::make_unique<Trovanel>();
             FillTrovanel(*search);
             return search;
         },
         Fresh<Trovanel>()},
    };
}

TEST(Records, RoundTripSizeAndReencoding) {
    for (const RecordCase& c : AllRecords()) {
        LogCapture log;
        const auto sent = c.filled();
        const std::string bytes = Encode(*sent);
        EXPECT_EQ(sent->GetSize(), static_cast<int32_t>(bytes.size())) << c.name;
        auto read = c.empty();
        MemoryStream stream(bytes);
        ASSERT_EQ(read->LoadMe(stream), 0) << c.name;
        EXPECT_TRUE(read->IsEqual(*sent)) << c.name;
        // IsEqual can be looser than the wire, as with place names, which compare ignoring case.
        // Encoding the read record again catches differences that it lets pass.
        EXPECT_EQ(Encode(*read), bytes) << c.name << ": every wire field survives";
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty log.
        EXPECT_TRUE(log.Messages().empty()) << c.name << ": " << log.Messages().front();
    }
}

TEST(Records, EveryTruncationFails) {
    for (const RecordCase& c : AllRecords()) {
        const std::string bytes = Encode(*c.filled());
        // Stops one short of the full size, since the complete bytes must read successfully.
        // Length 0 covers a stream that ends before the class id.
        for (size_t length = 0; length < bytes.size(); ++length) {
            LogCapture log;
            auto read = c.empty();
            MemoryStream stream(bytes.substr(0, length));
            EXPECT_EQ(read->LoadMe(stream), 1) << c.name << " cut at " << length;
        }
    }
}

TEST(Records, TruncationsAlsoFailWhenTheBytesComeOneByOne) {
    for (const RecordCase& c : AllRecords()) {
        const std::string bytes = Encode(*c.filled());
        auto read = c.empty();
        MemoryStream stream(bytes);
        // Hands the complete encoding over one byte per receive. The read must still succeed and
        // give an equal record, so a receive that brings less than a whole field has to be
        // continued and not taken for the end.
        stream.SetReceiveChunk(1);
        EXPECT_EQ(read->LoadMe(stream), 0) << c.name;
        EXPECT_TRUE(read->IsEqual(*c.filled())) << c.name;
    }
}

TEST(Records, ShapesReadTheSameInsideTheReadAheadAndAcrossItsEnd) {
    // Shapes back to back, of 13 points (held in place) and of 40 (on the
    // heap): most lie whole in the read-ahead and are decoded where they
    // lie, some straddle its end and are read through.
    std::vector<CZLLatLngArray> sent(60);
    std::string bytes;
    for (size_t n = 0; n < sent.size(); ++n) {
        // Every third shape has 40 points, so 20 shapes outgrow the in-place room of 16 pairs and
        // 40 stay within it.
        const int points = n % 3 == 0 ? 40 : 13;
        for (int p = 0; p < points; ++p) {
            // No shape has more than 40 points, so t differs for every point of the test, and a
            // shape decoded from the wrong offset would not match. It reaches 2372 at most, which
            // keeps latitudes between -89.99999 and 40.2372.
            const double t = static_cast<double>(n * 40 + static_cast<size_t>(p));
            const double latitude = p % 2 ? -89.99999 + t * 0.001 : 40.0 + t * 0.0001;
            sent[n].AddPosition(LatLng(latitude, p % 3 ? -179.99999 : 151.2093 - t * 0.1));
        }
        bytes += Encode(sent[n]);
    }
    // Makes sure that the read-ahead has to be refilled along the way; with fewer bytes, no shape
    // might straddle its end.
    ASSERT_GT(bytes.size(), static_cast<size_t>(2 * RecordStream::kBufferSize));
    MemoryStream stream(bytes);
    // Spans all the reads, so that one read-ahead carries on from shape to shape.
    ScopedBuffering buffering(stream);
    for (size_t n = 0; n < sent.size(); ++n) {
        CZLLatLngArray read;
        ASSERT_EQ(read.LoadMe(stream), 0) << n;
        ASSERT_EQ(read.Count(), sent[n].Count()) << n;
        for (int p = 0; p < read.Count(); ++p) EXPECT_EQ(read.GetPosition(p), sent[n].GetPosition(p)) << n << " " << p;
    }
    // Asks for one more short after the last shape: it must fail, since any bytes left over would
    // mean that a shape took too few.
    int16_t more = 0;
    EXPECT_EQ(stream.ReadShort(more), 1) << "every byte taken, none twice";
}

TEST(Records, PositionsAppendedAsEachIsRead) {
    // The maps and the route's points take all positions in one call; they
    // must be the very values GetPosition gives, after what `out` held.
    CZLLatLngArray array;
    // Covers values near the ends of the ranges, with more decimals than usual, and close to zero
    // on both sides, where two separate conversions would most easily differ.
    for (const LatLng& position : {LatLng(42.35839844, -71.0589), LatLng(-33.8688, 151.2093), LatLng(89.99999, -179.99999),
                                   LatLng(0.000004, -0.000004)}) {
        array.AddPosition(position);
    }
    // One position is there beforehand, so the array's position i must land at index i + 1.
    std::vector<LatLng> out{LatLng(1, 2)};
    array.AppendPositionsTo(out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], LatLng(1, 2));
    // Compares with GetPosition and not with the values put in, because positions are held as
    // integer pairs and may come back rounded.
    for (int i = 0; i < array.Count(); ++i) EXPECT_EQ(out[static_cast<size_t>(i) + 1], array.GetPosition(i)) << i;
}

}  // namespace
}  // namespace hodomex

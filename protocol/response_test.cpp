/*
 * Checks the bytes and reader messages of Response and memfile, the return code texts, and the
 * defaults, display types and size field of Trovanel. The reader tables run each byte string
 * through a fresh log capture, object and stream, so nothing carries over between cases. Messages
 * are compared as whole lists, so an extra log line fails a case just as a missing one does.
 */
#include "protocol/response.h"

#include <gtest/gtest.h>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/wire_bytes_for_tests.h"
#include "protocol/return_code_text.h"
#include "protocol/sample_records_for_tests.h"

namespace hodomex {
namespace {

using namespace wire;
using Messages = std::vector<std::string>;

// Fields 1 to 8 of an empty response.
std::string EmptyResponseFields() {
    // 12 for three longs, 2, 8 for the two longs of the position, 2, and one terminator for each
    // text: 26 bytes, or 32 with the frame.
    return Long(0) + Long(0) + Long(0) + Short(0) + Long(0) + Long(0) + Short(0) + Z("") + Z("");
}

TEST(Response, GoldenEncodingOfAnEmptyAnswer) {
    // The 32 leaves out the 16 bytes after the fields: 10 for the empty memfile and 6 for the
    // empty place list.
    EXPECT_EQ(Encode(Response()), Short(50) + Long(32) + EmptyResponseFields() + Short(90) + Long(10) + Long(0) +
                                      Short(110) + Long(0));
}

TEST(Response, ReadMessages) {
    const std::string tail = Short(90) + Long(10) + Long(0) + Short(110) + Long(0);
    struct Case {
        std::string bytes;
        int result;
        Messages messages;
    };
    // Twenty bytes of fields end inside the second long of the position. In the last case the
    // framed part is complete and nothing follows it, so the message comes from the memfile
    // reader.
    const std::vector<Case> cases = {
        {"", 1, {"can't read Response header"}},
        {Short(140) + Long(32), 1, {"not a Response"}},
        {Short(50) + Short(0), 1, {"can't read Response data length"}},
        {Short(50) + Long(32) + EmptyResponseFields().substr(0, 20), 1, {"can't read Response data"}},
        {Short(50) + Long(31) + EmptyResponseFields() + tail, 0, {"Response size mismatch, expecting 32, received 31"}},
        {Short(50) + Long(32) + EmptyResponseFields(), 1, {"can't read memfile header"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Response read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), c.result) << c.bytes.size();
        EXPECT_EQ(log.Messages(), c.messages) << c.bytes.size();
    }
}

TEST(Memfile, ReadMessages) {
    struct Case {
        std::string bytes;
        int result;
        Messages messages;
    };
    // The correct size for three data bytes is 2 + 4 + 4 + 3 = 13. A negative data length and one
    // a single byte above 16 MiB get the same message as a truncated length. The size is checked
    // before the data is read, so the last case logs the mismatch first and the short read second.
    const std::vector<Case> cases = {
        {Short(90), 1, {"can't read memfile data length"}},
        {Short(91) + Long(10) + Long(0), 1, {"not a memfile"}},
        {Short(90) + Long(13) + Short(0), 1, {"can't read memfile data length"}},
        {Short(90) + Long(13) + Long(-3), 1, {"can't read memfile data length"}},
        {Short(90) + Long(13) + Long(16 * 1024 * 1024 + 1), 1, {"can't read memfile data length"}},
        {Short(90) + Long(13) + Long(3) + "ab", 1, {"can't read MemFile: 2 bytes read of 3"}},
        {Short(90) + Long(14) + Long(3) + "abc", 0, {"Memmap size mismatch, expecting 13, received 14"}},
        {Short(90) + Long(14) + Long(3) + "a", 1,
         {"Memmap size mismatch, expecting 13, received 14", "can't read MemFile: 1 bytes read of 3"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        memfile read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), c.result) << c.bytes.size();
        EXPECT_EQ(log.Messages(), c.messages) << c.bytes.size();
        // Also holds for the cases that fail, so an early return in the reader must restore the
        // mode too.
        EXPECT_TRUE(stream.EndOfDataFails()) << "the reader restores the stream's mode";
    }
}

TEST(ReturnCodeText, Table) {
    EXPECT_STREQ(ReturnCodeText(0), "");
    EXPECT_STREQ(ReturnCodeText(1000), "Request Failed: KXTP Version Mismatch");
    EXPECT_STREQ(ReturnCodeText(1500), "Request Failed: Invalid or Expired Ticket");
    EXPECT_STREQ(ReturnCodeText(1600), "Request Failed: server not capable of geocoding");
    EXPECT_STREQ(ReturnCodeText(42), "Request Failed: unknown return code from server");
}

TEST(Trovanel, DefaultsAndDisplayTypes) {
    Trovanel search;
    EXPECT_EQ(search.resultLimit, 512);
    EXPECT_EQ(search.zoomLevel, 5);
    EXPECT_EQ(search.short15, 1);
    EXPECT_FLOAT_EQ(search.mapCentre.Longitude(), -95.0f);
    // The second call matches the first in name and number, so it adds no entry and turns the flag
    // from 1 to 0; 26 makes a separate entry.
    search.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    search.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 0));
    search.AddDisptype(std::make_unique<Disptype>("LODGING", 26, 1));
    ASSERT_EQ(search.displayTypes.Count(), 2);
    EXPECT_EQ(search.displayTypes.Head()->flag, 0) << "an equal type only takes the new flag";
    search.SetSearchPosition(LatLng(41.00004, -73.00005));
    // In units of 1/10,000 degree the values are 410000.4 and -730000.5; the negative half is
    // rounded away from zero.
    EXPECT_EQ(search.searchPosition.ToRoundedIntegers(), (LatLng::Integers{410000, -730001}));
}

TEST(Trovanel, SizeFieldCountsTheFixedPartOnly) {
    Trovanel search;
    // The filled record also has an import file, a place to draw and a display type, none of which
    // is counted in the 101.
    samples::FillTrovanel(search);
    const std::string bytes = Encode(search);
    // 6 + version 33 + 8 + 16 + 2 + 8 + radius "2.500000" 9 + 8 + 8 + data set "US" 3
    EXPECT_EQ(bytes.substr(0, 6), Short(140) + Long(101));
}

}  // namespace
}  // namespace hodomex

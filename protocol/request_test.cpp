/*
 * Pins down the exact bytes of Request and Ticket, the rules for the request text, and what the
 * readers log. The expected bytes are put together field by field instead of being taken from a
 * save, so a changed field order or width fails here even when saving and loading still agree with
 * each other.
 */
#include "protocol/request.h"

#include <gtest/gtest.h>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/wire_bytes_for_tests.h"
#include "protocol/protocol_version.h"
#include "protocol/ticket.h"

namespace hodomex {
namespace {

using namespace wire;
using Messages = std::vector<std::string>;

TEST(Request, GoldenEncodings) {
    Request abc(90, 0);
    abc.SetText("abc");
    EXPECT_EQ(abc.GetSize(), 22);
    EXPECT_EQ(Encode(abc), Short(30) + Long(22) + Z("abc") + Long(0) + Long(90) + Long(0));

    const Request search(10, 8);
    EXPECT_EQ(search.GetText().str(), kProtocolVersion);
    // 51 = 6 for the frame + 33 for the version text with its terminator + 12 for three longs, so
    // a version text of another length changes this number.
    EXPECT_EQ(Encode(search), Short(30) + Long(51) + Z(kProtocolVersion) + Long(0) + Long(10) + Long(8));
}

TEST(Request, ClientIdIsCutAndCleaned) {
    Request request;
    request.SetClientId("ab;cd|ef;ghijklmnopqrstuvwxyz0123");  // 33 characters
    // The cut comes first: "ab;cd|ef;" is 9 characters and "g" to "v" another 16, which makes 25.
    // Each replacement is one for one, so cleaning does not alter the length.
    EXPECT_EQ(request.GetText().str(), std::string("ab?cd?ef?ghijklmnopqrstuv|") + kProtocolVersion);
    request.SetCode(90, 1);
    request.Reset();
    EXPECT_EQ(request.GetCode(), 0);
    EXPECT_EQ(request.GetText().str(), std::string("ab?cd?ef?ghijklmnopqrstuv|") + kProtocolVersion)
        << "reset rebuilds the text from the kept client id";
    request.SetClientId("");
    EXPECT_EQ(request.GetText().str(), kProtocolVersion);
}

TEST(Request, LongReceivedTextIsCutToFit) {
    const std::string text(80, 't');
    LogCapture log;
    // The sender's size is honest: 6 + 81 + 12 = 99. After the cut to 63 characters the object
    // measures 6 + 64 + 12 = 82, hence the logged mismatch.
    MemoryStream stream(Short(30) + Long(6 + 81 + 12) + Z(text) + Long(0) + Long(30) + Long(0));
    Request read;
    ASSERT_EQ(read.LoadMe(stream), 0);
    EXPECT_EQ(read.GetText().str(), text.substr(0, 63));
    EXPECT_EQ(log.Messages(), Messages{"Request size mismatch, expecting 82, received 99"});
}

TEST(Ticket, GoldenEncodingAndEquality) {
    Ticket ticket;
    ticket.number = 5;
    ticket.host = "10.1.2.3";
    ticket.port = 0x9c41;
    // 29 = 6 + 12 for three longs + 9 for the host with its terminator + 2 for the port. The port
    // has its top bit set and must go out as two plain bytes, high byte first.
    EXPECT_EQ(Encode(ticket),
              Short(10) + Long(29) + Long(5) + Long(0) + Long(0) + Z("10.1.2.3") + std::string("\x9c\x41", 2));
    Ticket other = ticket;
    other.number = 9;
    EXPECT_TRUE(other.IsEqual(ticket)) << "tickets compare by host and port";
    // A trailing space is enough to make the hosts differ.
    other.host = "10.1.2.3 ";
    EXPECT_FALSE(other.IsEqual(ticket));
}

TEST(Ticket, ReadMessages) {
    // These 16 bytes plus the 6 of the frame give the correct size, 22.
    const std::string body = Long(5) + Long(0) + Long(0) + Z("h") + Short(80);
    struct Case {
        std::string bytes;
        int result;
        Messages messages;
    };
    // The cases fail one step later each time. Short(0) supplies two of the four length bytes, and
    // 10 body bytes end inside the third long. A wrong size with a complete body is logged but
    // still loads.
    const std::vector<Case> cases = {
        {"", 1, {"can't read Ticket header"}},
        {Short(11) + Long(22) + body, 1, {"not a Ticket"}},
        {Short(10) + Short(0), 1, {"can't read Ticket data length"}},
        {Short(10) + Long(22) + body.substr(0, 10), 1, {"can't read Ticket data"}},
        {Short(10) + Long(23) + body, 0, {"Ticket size mismatch, expecting 22, received 23"}},
        {Short(10) + Long(22) + body, 0, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Ticket read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), c.result) << c.bytes.size();
        EXPECT_EQ(log.Messages(), c.messages) << c.bytes.size();
    }
}

}  // namespace
}  // namespace hodomex

/*
 * Checks RecordStream against an in-memory transport, comparing the bytes that leave and the
 * values that come back with hand-built wire bytes. Whether a test opens a ScopedBuffering decides
 * which code it reaches: without one, a read asks the transport for just the bytes it needs and a
 * write is sent at once, while with one, small reads fill the read-ahead and writes wait in the
 * output buffer. Counts of receives and sends then show where the bytes were held. Transport
 * errors come from a scripted stream, and the float tests take printf and atof as their reference.
 * The tests share no state.
 */
#include "base/record_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/wire_bytes_for_tests.h"

namespace hodomex {
namespace {

using namespace wire;

TEST(RecordStreamPrimitives, EncodeInNetworkOrder) {
    MemoryStream stream;
    EXPECT_EQ(stream.WriteShort(0x1234), 0);
    // Negative values travel as two's complement: -2 is 0xfffe, and -250 is 0xffffff06 because its
    // low byte is 256 - 250 = 6.
    EXPECT_EQ(stream.WriteShort(-2), 0);
    EXPECT_EQ(stream.WriteLong(0x01020304), 0);
    EXPECT_EQ(stream.WriteLong(-250), 0);
    EXPECT_EQ(stream.Sent(), std::string("\x12\x34\xff\xfe\x01\x02\x03\x04\xff\xff\xff\x06", 12));
}

TEST(RecordStreamPrimitives, StringsFloatsAndPositions) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*write)(RecordStream&);
        std::string bytes;
    };
    // Positions are scaled to 1/10,000 degree, so 0.0125 becomes 125 and -0.025 becomes -250.
    // 0.00015 scales to 1.5, the halfway case, and must give 2, as its negative must give -2.
    const std::vector<Case> cases = {
        {"empty counted string", [](RecordStream& s) { s.WriteString("", true); }, Long(0)},
        {"empty terminated string", [](RecordStream& s) { s.WriteString("", false); }, std::string(1, '\0')},
        {"counted string", [](RecordStream& s) { s.WriteString("abc", true); }, Long(3) + "abc"},
        {"terminated string", [](RecordStream& s) { s.WriteString("abc", false); }, Z("abc")},
        {"float 2.5", [](RecordStream& s) { s.WriteFloat(2.5f); }, Z("2.500000")},
        {"position rounds", [](RecordStream& s) { s.WriteLatLng(LatLng(0.0125, -0.025)); },
         Long(125) + Long(-250)},
        {"position half away from zero", [](RecordStream& s) { s.WriteLatLng(LatLng(0.00015, -0.00015)); },
         Long(2) + Long(-2)},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        c.write(stream);
        EXPECT_EQ(stream.Sent(), c.bytes) << c.what;
    }
    // One digit, seven characters for the point and six decimals, and the terminating zero: 1 + 7
    // + 1 = 9.
    EXPECT_EQ(RecordStream::FloatSize(2.5f), 9);
    EXPECT_EQ(RecordStream::StringSize("abc", true), 7);
    EXPECT_EQ(RecordStream::StringSize("abc", false), 4);
}

// Without buffering Read asks for no more than the caller wants, so the read-ahead stays empty and
// the readers here take their slower route through Read, the terminated texts one byte at a time.
TEST(RecordStreamPrimitives, ReadBack) {
    MemoryStream stream(Short(-2) + Long(-250) + Long(999) + Long(-1) + Z("hello") + Counted("world") +
                        Z("2.5"));
    int16_t s = 0;
    int32_t l = 0;
    LatLng p;
    String text, counted;
    float f = 0;
    int floatLength = 0;
    ASSERT_EQ(stream.ReadShort(s), 0);
    ASSERT_EQ(stream.ReadLong(l), 0);
    ASSERT_EQ(stream.ReadLatLng(p), 0);
    ASSERT_EQ(stream.ReadString(text, false), 0);
    ASSERT_EQ(stream.ReadString(counted, true), 0);
    ASSERT_EQ(stream.ReadFloat(f, &floatLength), 0);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, -250);
    // The two longs 999 and -1 are in 1/10,000 degree, latitude first.
    EXPECT_FLOAT_EQ(p.Latitude(), 0.0999f);
    EXPECT_FLOAT_EQ(p.Longitude(), -0.0001f);
    EXPECT_EQ(text.str(), "hello");
    EXPECT_EQ(counted.str(), "world");
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The length is that of the text received, "2.5", not of "2.500000", which FloatText would
    // print for the same value.
    EXPECT_EQ(floatLength, 3);
    EXPECT_EQ(stream.ReadShort(s), 1) << "nothing left";
}

// Buffered, the readers take what is read ahead in place; values straddling
// the end of the read-ahead buffer go through Read. Both give the same.
TEST(RecordStreamPrimitives, ReadBackFromTheReadAheadAndAcrossItsEnd) {
    // The short, the long and the counted string's length take 2 + 4 + 4 = 10 bytes and the 4084
    // characters bring that to 4094. A full first receive of 4096 bytes therefore ends right after
    // "hi", whose zero arrives with the next one. ReadTerminated must keep the two characters,
    // refill the buffer and then find the zero.
    const std::string nearlyFull(RecordStream::kBufferSize - 4 - 6 - 2, 'n');  // "hi" ends past it
    const std::string across(300, 'x');
    MemoryStream stream(Short(-2) + Long(-250) + Counted(nearlyFull) + Z("hi") + Counted(across) + Z("7.25") +
                        Long(0x01020304) + Z("") + Counted("") + Z("word") + Short(7));
    ScopedBuffering buffering(stream);
    int16_t s = 0;
    int32_t l = 0;
    String a, b, c, d, e, f;
    float value = 0;
    int valueLength = 0;
    ASSERT_EQ(stream.ReadShort(s), 0);
    ASSERT_EQ(stream.ReadLong(l), 0);
    ASSERT_EQ(stream.ReadString(a, true), 0);
    ASSERT_EQ(stream.ReadString(b, false), 0);
    ASSERT_EQ(stream.ReadString(c, true), 0);
    ASSERT_EQ(stream.ReadFloat(value, &valueLength), 0);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, -250);
    EXPECT_EQ(a.str(), nearlyFull);
    EXPECT_EQ(b.str(), "hi");
    EXPECT_EQ(c.str(), across);
    EXPECT_FLOAT_EQ(value, 7.25f);
    EXPECT_EQ(valueLength, 4);
    // An empty terminated string is taken inside ReadString without any copying, so that shortcut
    // has to clear the old text itself.
    d = "old text that the read replaces";
    ASSERT_EQ(stream.ReadLong(l), 0);
    ASSERT_EQ(stream.ReadString(d, false), 0);
    ASSERT_EQ(stream.ReadString(e, true), 0);
    ASSERT_EQ(stream.ReadString(f, false), 0);
    ASSERT_EQ(stream.ReadShort(s), 0);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(d.str(), "");
    EXPECT_EQ(e.str(), "");
    EXPECT_EQ(f.str(), "word");
    EXPECT_EQ(s, 7);
    EXPECT_EQ(stream.ReadShort(s), 1) << "nothing left";
}

TEST(RecordStreamPrimitives, BytesAreTakenInPlaceOnlyWhenReadAheadWhole) {
    MemoryStream stream(Long(7) + "abcdef" + Short(9));
    ScopedBuffering buffering(stream);
    int32_t l = 0;
    ASSERT_EQ(stream.ReadLong(l), 0);  // the receive reads all the rest ahead
    // The long took 4 of the 12 bytes, which leaves 8 read ahead; asking for 9 must answer null
    // and leave all 8 in place.
    EXPECT_EQ(stream.TakeReadAhead(9), nullptr) << "more than is read ahead";
    const unsigned char* bytes = stream.TakeReadAhead(6);
    ASSERT_NE(bytes, nullptr);
    // The pointer leads into the read-ahead buffer, so the bytes are compared before a further
    // read can overwrite them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 6), "abcdef");
    EXPECT_NE(stream.TakeReadAhead(0), nullptr);
    // Output waiting to be sent leaves first, through Read.
    ASSERT_EQ(stream.WriteShort(1), 0);
    // Two bytes are read ahead, yet the call is refused because the short just written is still
    // held. The ReadShort that follows goes through Read, which flushes first and then serves the
    // 9 from the read-ahead.
    EXPECT_EQ(stream.TakeReadAhead(2), nullptr);
    int16_t s = 0;
    ASSERT_EQ(stream.ReadShort(s), 0);
    EXPECT_EQ(s, 9) << "nothing was taken by the refused calls";
    EXPECT_EQ(stream.Sent(), Short(1));
}

// FloatSize counts the printed text without printing it where it can.
TEST(RecordStreamPrimitives, FloatTextIsPrintfsText) {
    // Printed without printf below 2^31: every kind of value, the halfway
    // fractions (ties go to the even millionth), and a sweep of bit
    // patterns across the whole range.
    const auto printf = [](float value) {
        char text[512];
        snprintf(text, sizeof text, "%f", static_cast<double>(value));
        return std::string(text);
    };
    // Some values aim at one branch each. 1/128 is 7812.5 millionths and prints as 0.007812, while
    // 3/128 is 23437.5 and rounds up to the even 23438. 0.9999996 rounds to a full million
    // millionths and carries into the whole part, giving 1.000000. 2147483520 is the largest float
    // below 2^31, so 2147483648 is the first to be left to snprintf, as are the infinity and the
    // NaN.
    std::vector<float> values{0.0f,        -0.0f,      0.5f,        -2.5f,         1.0f / 128,  -1.0f / 128,
                              122.0703125f, 0.0000005f, -0.0000004f, 9.9999995f,   0.9999996f,  2147483520.0f,
                              2147483648.0f, -2147483648.0f, 1e20f, 1.0f / 0.0f, 0.0f / 0.0f, 1e-45f,
                              39.7392f,    -104.9903f, 16777217.0f, 0.1f};
    // An odd number of 128ths is exactly halfway between two millionths.
    for (int odd = 1; odd < 4096; odd += 2) values.push_back(static_cast<float>(odd) / 128);
    // The step changes the high and the low half of the pattern together, so exponents and low
    // fraction bits both vary. The loop cannot wrap: the last pattern below the bound plus 0x10001
    // still fits in 32 bits.
    for (uint32_t bits = 0; bits < 0xff800000u; bits += 0x10001u) {
        float value = 0;
        memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(-value);
    }
    for (const float value : values) EXPECT_EQ(RecordStream::FloatText(value), printf(value)) << value;
}

// The table sits around the limits of TextValue: fifteen digits are still read there and a
// sixteenth hands the text to atof, leading zeros included, so 0.000000000000001 goes to atof too.
// A text without a digit, or with anything after the number, also goes there.
TEST(RecordStreamPrimitives, FloatsReadAsAtofReadsTheirTexts) {
    // Texts "%f" prints are read without the library; every other text is
    // atof's to read. Each comes in the read-ahead and once a byte at a time.
    std::vector<std::string> texts{"0.000000", "-0.000000", "39.739200", "-104.990303", "0.5", "7", "-7.", ".25",
                                   "123456789012345", "1234567890123456", "0.000000000000001", "999999999.999999",
                                   "4294967296.000000", "", "-", ".", "-.", "1.2.3", "1e5", " 12", "+3.5", "12 ",
                                   "0x1p3", "inf", "nan", "1,5", "--1"};
    // Stopping below 0x7f800000 keeps the sweep to finite values; "inf" and "nan" are in the table
    // above.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x20003u) {
        float value = 0;
        memcpy(&value, &bits, sizeof value);
        texts.push_back(RecordStream::FloatText(value));
        texts.push_back(RecordStream::FloatText(-value));
    }
    // With one byte per receive nothing is ever left over in the read-ahead, so ReadFloat has to
    // collect each text through ReadTerminated. In the other pass most texts are parsed in place,
    // except those cut by the end of the buffer.
    for (const int chunk : {0, 1}) {
        std::string bytes;
        for (const std::string& text : texts) bytes += Z(text);
        MemoryStream stream(bytes);
        stream.SetReceiveChunk(chunk);
        ScopedBuffering buffering(stream);
        for (const std::string& text : texts) {
            const auto expected = static_cast<float>(atof(text.c_str()));
            float got = 0;
            int length = 0;
            ASSERT_EQ(stream.ReadFloat(got, &length), 0) << text;
            EXPECT_EQ(length, static_cast<int>(text.size()));
            // Comparing the bytes tells -0.0 from 0.0, which == would not. NaNs are compared by
            // kind, as their bits may differ.
            EXPECT_TRUE(memcmp(&expected, &got, sizeof got) == 0 || (std::isnan(expected) && std::isnan(got)))
                << '"' << text << "\" " << got << " " << expected << " chunk " << chunk;
        }
    }
}

// FloatSize counts digits only below 1e9 and while the fraction is under 0.999999; the values lie
// on both sides of these limits. 1e9f - 64 is the last float below 1e9, and 9.9999995f has a
// fraction just too large, so its text is printed and measured. -0.0000001f prints as "-0.000000",
// so the sign counts even when all digits are zero: 1 + 1 + 7 + 1 = 10.
TEST(RecordStreamPrimitives, FloatSizeIsThePrintedLengthPlusOne) {
    for (const float value :
         {0.0f, -0.0f, 2.5f, -2.5f, 0.5f, 9.999999f, 9.9999995f, 9.99999f, 99.99999f, 0.9999994f, 0.9999996f,
          -0.0000001f, 1e-8f, 123456.7f, 999999.94f, 1e9f - 64, 1e9f, 4294967296.0f, 1e20f, -3.4e38f, 1.0f / 0.0f,
          -1.0f / 0.0f, 0.0f / 0.0f, 10.0f, 100.0f, 39.7392f, -104.9903f, 0.0000005f}) {
        EXPECT_EQ(RecordStream::FloatSize(value), static_cast<int32_t>(RecordStream::FloatText(value).size()) + 1)
            << value;
    }
}

TEST(RecordStreamPrimitives, HostileCountedLengthsFailWithoutAllocating) {
    for (int64_t length : {int64_t{-1}, int64_t{16 * 1024 * 1024 + 1}, int64_t{0x7fffffff}}) {
        MemoryStream stream(Long(length) + "abc");
        String text;
        EXPECT_EQ(stream.ReadString(text, true), 1) << length;
    }
    // A length within the limit whose bytes never come fails too.
    MemoryStream stream(Long(10 * 1024 * 1024) + "abc");
    String text;
    // ReadCounted grows the text by at most 64 KiB before each Read, so it fails in the first
    // chunk, long before reaching the 10 MiB announced.
    EXPECT_EQ(stream.ReadString(text, true), 1);
}

TEST(RecordStreamPrimitives, TerminatedStringWithoutItsZeroFails) {
    MemoryStream stream("abc");
    String text;
    // The three letters arrive, then the receive for a fourth byte finds the end of the data,
    // which fails the read by default.
    EXPECT_EQ(stream.ReadString(text, false), 1);
}

// A transport that answers each Receive with a scripted result.
class ScriptedStream : public RecordStream {
public:
    explicit ScriptedStream(std::vector<int> results) : results_(std::move(results)) {}
    int Peek(void*, int) override { return 0; }
    int Receive(void* buffer, int length) override {
        // Once the script is used up, the stream behaves like a peer that has closed.
        if (next_ >= results_.size()) return 0;
        const int n = results_[next_++];
        // The fill is clamped to the room given but the result is not, so a script can claim more
        // bytes than were asked for without writing past the caller's buffer.
        if (n > 0) memset(buffer, 'x', static_cast<size_t>(std::min(n, length)));
        return n;
    }
    int Send(const void*, int length) override { return length; }
    int Close() override { return 0; }

private:
    std::vector<int> results_;
    size_t next_ = 0;
};

TEST(RecordStreamRead, SmallBufferedReadKeepsTheSurplusAsReadAhead) {
    MemoryStream stream(std::string(10, 'a') + std::string(20, 'b'));
    ScopedBuffering buffering(stream);
    char buffer[30];
    ASSERT_EQ(stream.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), std::string(10, 'a'));
    // Only 10 bytes were wanted, but a small buffered read offers the whole 4096-byte buffer to
    // the receive, which brings all 30.
    EXPECT_EQ(stream.ReceiveCalls(), 1);
    ASSERT_EQ(stream.Read(buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 20), std::string(20, 'b'));
    EXPECT_EQ(stream.ReceiveCalls(), 1) << "the 20 bytes came from the read-ahead";
}

// 5000 is not below the buffer size, so even with buffering on the bytes skip the read-ahead. The
// 'z' in the last place shows that the pieces were laid one after another.
TEST(RecordStreamRead, LargeReadGoesStraightToTheCallerInPieces) {
    std::string data(5000, 'q');
    data[4999] = 'z';
    MemoryStream stream(data);
    stream.SetReceiveChunk(1000);
    ScopedBuffering buffering(stream);
    std::vector<char> buffer(5000);
    ASSERT_EQ(stream.Read(buffer.data(), 5000), 5000);
    EXPECT_EQ(buffer[4999], 'z');
    EXPECT_EQ(stream.ReceiveCalls(), 5);
}

// The limit is tested before each receive, with those already made: the 1001st still passes since
// 1000 is not above 1000, and the 1002nd is refused. At one byte per receive, 1001 bytes can be
// read and 1002 cannot.
TEST(RecordStreamRead, AtMostOneThousandFurtherReceives) {
    LogCapture log;
    {
        MemoryStream stream(std::string(2000, 'x'));
        stream.SetReceiveChunk(1);
        std::vector<char> buffer(1001);
        EXPECT_EQ(stream.Read(buffer.data(), 1001), 1001);
    }
    EXPECT_TRUE(log.Messages().empty());
    MemoryStream stream(std::string(2000, 'x'));
    stream.SetReceiveChunk(1);
    std::vector<char> buffer(1002);
    EXPECT_EQ(stream.Read(buffer.data(), 1002), 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"error reading. No data on file descriptor"});
}

TEST(RecordStreamRead, TransportFailures) {
    struct Case {
        std::vector<int> receives;
        std::vector<std::string> messages;
    };
    // A read that fails midway answers 0, not the 3 bytes that did arrive. In the last case the
    // first receive asks for 8, so an answer of 9 is rejected.
    const std::vector<Case> cases = {
        {{-1}, {"error reading."}},
        {{3, -1}, {"error reading."}},
        {{0}, {}},  // the peer closed: no message
        {{3, 0}, {}},
        {{9}, {"error reading.  Returned too many bytes: 9 bytes instead of 8"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ScriptedStream stream(c.receives);
        char buffer[8];
        EXPECT_EQ(stream.Read(buffer, 8), 0);
        EXPECT_EQ(log.Messages(), c.messages);
    }
}

TEST(RecordStreamRead, EndOfDataCanEndTheReadInsteadOfFailingIt) {
    MemoryStream stream("abc");
    stream.SetEndOfDataFails(false);
    char buffer[10];
    EXPECT_EQ(stream.Read(buffer, 10), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    stream.SetInput("abc");
    // The same short read now passes through the read-ahead, where the count wanted must shrink to
    // the 3 bytes received before they are copied out.
    ScopedBuffering buffering(stream);
    EXPECT_EQ(stream.Read(buffer, 10), 3);
}

TEST(RecordStreamWrite, NestedBufferingLeavesInOneSend) {
    MemoryStream stream;
    {
        ScopedBuffering outer(stream);
        stream.WriteLong(1);
        {
            ScopedBuffering inner(stream);
            stream.WriteLong(2);
        }
        EXPECT_EQ(stream.SendCalls(), 0) << "the inner end does not send";
        stream.WriteLong(3);
    }
    EXPECT_EQ(stream.SendCalls(), 1);
    EXPECT_EQ(stream.Sent(), Long(1) + Long(2) + Long(3));
}

TEST(RecordStreamWrite, FullOutputBufferLeavesWhole) {
    MemoryStream stream;
    const std::string block(5000, 'w');
    {
        ScopedBuffering buffering(stream);
        EXPECT_EQ(stream.Write(block.data(), 5000), 5000);
        // The first 4096 bytes fill the buffer and leave; the other 904 wait for the end of the
        // scope.
        EXPECT_EQ(stream.SendCalls(), 1);
        EXPECT_EQ(stream.Sent().size(), 4096u);
    }
    EXPECT_EQ(stream.SendCalls(), 2);
    EXPECT_EQ(stream.Sent(), block);

    // Small writes: the one that fills the buffer, or overfills it, sends it
    // at once.
    MemoryStream small;
    {
        ScopedBuffering buffering(small);
        EXPECT_EQ(small.Write(block.data(), 4095), 4095);
        EXPECT_EQ(small.SendCalls(), 0);
        // Exactly one byte of room is left. Write's inline path takes only what leaves the buffer
        // short of full, so this byte goes through WriteThrough, which fills the buffer and sends
        // it.
        EXPECT_EQ(small.Write("x", 1), 1);
        EXPECT_EQ(small.SendCalls(), 1);
        EXPECT_EQ(small.Write(block.data(), 4094), 4094);
        // With 4094 bytes held, two of the long's four fit: "ab" completes the buffer and leaves
        // with it, and "cd" stays until the scope ends.
        EXPECT_EQ(small.WriteLong(0x61626364), 0);
        EXPECT_EQ(small.SendCalls(), 2);
        EXPECT_EQ(small.Sent(), block.substr(0, 4095) + "x" + block.substr(0, 4094) + "ab");
    }
    EXPECT_EQ(small.Sent(), block.substr(0, 4095) + "x" + block.substr(0, 4094) + "abcd");
}

TEST(RecordStreamWrite, UnbufferedWriteIsOneSendAndReportsFailure) {
    MemoryStream stream;
    stream.SetSendLimit(4);
    EXPECT_EQ(stream.WriteLong(7), 0);
    // Without buffering the result of Send decides the answer, so the failure shows at once; a
    // buffered write reports success before anything is sent.
    EXPECT_EQ(stream.WriteLong(8), 1);
    EXPECT_EQ(stream.SendCalls(), 2);
}

TEST(RecordStreamRead, PendingOutputLeavesBeforeTheAnswerIsAwaited) {
    MemoryStream stream(Long(5));
    ScopedBuffering buffering(stream);
    stream.WriteLong(1);
    int32_t answer = 0;
    ASSERT_EQ(stream.ReadLong(answer), 0);
    // Buffering is still on here, so it was the read that sent the long. If Read waited for input
    // first, the peer would never get the request it has to answer.
    EXPECT_EQ(stream.Sent(), Long(1));
    EXPECT_EQ(answer, 5);
}

}  // namespace
}  // namespace hodomex

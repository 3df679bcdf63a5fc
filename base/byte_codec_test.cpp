#include "base/byte_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hodomex {
namespace {

// The bytes on disk are least significant first on any machine, and every
// width and sign comes back as it went in.
TEST(ByteCodec, WritesLeastSignificantByteFirstAndReadsItBack) {
    std::string out;
    PutLittleEndian<uint32_t>(out, 0x01020304);
    PutLittleEndian<int16_t>(out, -2);
    PutLittleEndian<uint64_t>(out, 0x1122334455667788ULL);
    PutLittleEndian<float>(out, 1.0f);
    PutLittleEndian<uint8_t>(out, 0xAB);
    const std::string expected("\x04\x03\x02\x01"
                               "\xFE\xFF"
                               "\x88\x77\x66\x55\x44\x33\x22\x11"
                               "\x00\x00\x80\x3F"
                               "\xAB",
                               19);
    EXPECT_EQ(out, expected);

    EXPECT_EQ(GetLittleEndian<uint32_t>(out.data()), 0x01020304u);
    EXPECT_EQ(GetLittleEndian<int16_t>(out.data() + 4), -2);
    EXPECT_EQ(GetLittleEndian<uint64_t>(out.data() + 6), 0x1122334455667788ULL);
    EXPECT_EQ(GetLittleEndian<float>(out.data() + 14), 1.0f);
    EXPECT_EQ(GetLittleEndian<uint8_t>(out.data() + 18), 0xAB);
}

TEST(ByteCodec, ExtremeValuesSurviveTheRoundTrip) {
    std::string out;
    PutLittleEndian(out, std::numeric_limits<int64_t>::min());
    PutLittleEndian(out, std::numeric_limits<int32_t>::max());
    PutLittleEndian(out, -0.0);
    PutLittleEndian(out, std::numeric_limits<float>::infinity());
    ByteCursor cursor(out.data(), out.size());
    int64_t smallest = 0;
    int32_t largest = 0;
    double zero = 1;
    float infinite = 0;
    ASSERT_TRUE(cursor.Get(smallest) && cursor.Get(largest) && cursor.Get(zero) && cursor.Get(infinite));
    EXPECT_EQ(smallest, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(largest, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(zero == 0 && std::signbit(zero));
    EXPECT_TRUE(std::isinf(infinite));
    EXPECT_EQ(cursor.Left(), 0u);
}

// A read that would pass the end fails and leaves the cursor in place, so a
// shorter read after it still succeeds.
TEST(ByteCursor, RefusesToReadPastTheEnd) {
    const char bytes[6] = {1, 0, 0, 0, 'h', 'i'};
    ByteCursor cursor(bytes, sizeof bytes);
    uint32_t value = 0;
    ASSERT_TRUE(cursor.Get(value));
    EXPECT_EQ(value, 1u);
    uint32_t too_wide = 7;
    EXPECT_FALSE(cursor.Get(too_wide));
    EXPECT_EQ(too_wide, 7u);
    std::string text;
    EXPECT_FALSE(cursor.GetText(3, text));
    EXPECT_FALSE(cursor.Skip(3));
    ASSERT_TRUE(cursor.GetText(2, text));
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(cursor.Left(), 0u);
}

TEST(ByteCodec, PadsToTheNextMultiple) {
    for (auto [length, alignment, padded] : {std::tuple{0, 8, 0}, {1, 8, 8}, {8, 8, 8}, {9, 64, 64}, {65, 64, 128}}) {
        std::string out(static_cast<size_t>(length), 'x');
        PadTo(out, static_cast<size_t>(alignment));
        EXPECT_EQ(out.size(), static_cast<size_t>(padded)) << length << " to " << alignment;
        EXPECT_EQ(out.find_first_not_of('x'), length == padded ? std::string::npos : static_cast<size_t>(length));
    }
}

}  // namespace
}  // namespace hodomex

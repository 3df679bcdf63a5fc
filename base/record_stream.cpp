#include "base/record_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/wire_limits.h"

namespace hodomex {

int RecordStream::Read(void* buffer, int count) {
    Flush();
    if (count <= 0) return 0;
    char* out = static_cast<char*>(buffer);

    // Whatever was read ahead goes first.
    const int fromReadAhead = std::min(count, readAheadCount_);
    // Bytes left by an earlier refill precede anything still in the transport, so they must be
    // used up before the next Receive.
    if (fromReadAhead > 0) {
        memcpy(out, readAhead_.data() + readAheadPosition_, static_cast<size_t>(fromReadAhead));
        readAheadPosition_ += fromReadAhead;
        readAheadCount_ -= fromReadAhead;
        if (readAheadCount_ == 0) readAheadPosition_ = 0;
    }
    int wanted = count - fromReadAhead;
    if (wanted == 0) return count;

    // Small reads while buffering fill the read-ahead buffer; the rest goes
    // straight to the caller.
    const bool intoReadAhead = bufferingDepth_ > 0 && wanted < kBufferSize;
    // Bytes still wanted here mean that the read-ahead has been emptied, so refilling it from its
    // start overwrites nothing unread.
    char* target = intoReadAhead ? readAhead_.data() : out + fromReadAhead;
    const int capacity = intoReadAhead ? kBufferSize : wanted;

    int received = 0;
    int receives = 0;
    while (received < wanted) {
        // Checked before each receive: the first and 1000 further ones are allowed, and a read
        // still short after 1001 fails. This bounds a peer that trickles its bytes.
        if (receives > kMaxFurtherReceives) {
            LogError("error reading. No data on file descriptor");
            return 0;
        }
        // A direct read asks for exactly what is missing and leaves no surplus. A refill asks for
        // all the room left, so a read of 10 bytes may bring in 4096.
        const int asked = capacity - received;
        const int n = Receive(target + received, asked);
        ++receives;
        if (n < 0) {
            LogError("error reading.");
            return 0;
        }
        if (n == 0) {
            if (endOfDataFails_) return 0;
            wanted = received;  // the peer closed: deliver what arrived
            break;
        }
        // A count above what was asked would carry `received` past the room in the target, so it
        // ends the read before it is added.
        if (n > asked) {
            LogError("error reading.  Returned too many bytes: %d bytes instead of %d", n, asked);
            return 0;
        }
        received += n;
    }

    // The caller gets its share and the surplus stays: with 10 wanted and 30 received, the
    // position becomes 10 and the count 20.
    if (intoReadAhead) {
        memcpy(out + fromReadAhead, readAhead_.data(), static_cast<size_t>(wanted));
        readAheadPosition_ = wanted;
        readAheadCount_ = received - wanted;
        if (readAheadCount_ == 0) readAheadPosition_ = 0;
    }
    return fromReadAhead + wanted;
}

int RecordStream::WriteThrough(const void* buffer, int count) {
    if (count <= 0) return 0;
    if (bufferingDepth_ <= 0) {
        Flush();
        return Send(buffer, count);
    }
    const char* in = static_cast<const char*>(buffer);
    int left = count;
    while (left > 0) {
        const int room = kBufferSize - pendingOutput_;
        const int take = std::min(room, left);
        memcpy(output_.data() + pendingOutput_, in, static_cast<size_t>(take));
        pendingOutput_ += take;
        in += take;
        left -= take;
        if (pendingOutput_ == kBufferSize) Flush();
    }
    return count;
}

void RecordStream::Flush() {
    if (pendingOutput_ <= 0) return;
    // A failed send is not reported here: the exchange fails when its
    // answer cannot be read.
    Send(output_.data(), pendingOutput_);
    // Cleared whatever Send answered, so bytes that failed to leave are not sent again.
    pendingOutput_ = 0;
}

void RecordStream::EndBuffering() {
    Flush();
    bufferingDepth_ = 0;
}

int RecordStream::CloseStream() {
    Flush();
    return Close();
}

namespace {

// Fills from the last byte back, taking the lowest 8 bits each time: 0x1234 in 2 bytes stores
// 0x34, then 0x12.
void PutBigEndian(uint32_t value, unsigned char* bytes, int size) {
    for (int i = size - 1; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

// The inverse: 0xff, 0xfe gives 0xfffe, which the caller's cast to int16_t turns into -2.
uint32_t GetBigEndian(const unsigned char* bytes, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

int RecordStream::WriteShort(int16_t value) {
    unsigned char bytes[2];
    PutBigEndian(static_cast<uint16_t>(value), bytes, 2);
    return Write(bytes, 2) == 2 ? 0 : 1;
}

int RecordStream::ReadShortThroughRead(int16_t& value) {
    unsigned char bytes[2];
    if (Read(bytes, 2) != 2) return 1;
    value = static_cast<int16_t>(GetBigEndian(bytes, 2));
    return 0;
}

int RecordStream::WriteLong(int32_t value) {
    unsigned char bytes[4];
    PutBigEndian(static_cast<uint32_t>(value), bytes, 4);
    return Write(bytes, 4) == 4 ? 0 : 1;
}

int RecordStream::ReadLongThroughRead(int32_t& value) {
    unsigned char bytes[4];
    if (Read(bytes, 4) != 4) return 1;
    value = static_cast<int32_t>(GetBigEndian(bytes, 4));
    return 0;
}

int RecordStream::WriteString(const String& text, bool counted) {
    const int length = text.Length();
    if (counted) {
        if (WriteLong(length)) return 1;
        return Write(text.c_str(), length) == length ? 0 : 1;
    }
    // The extra byte is the zero that ends c_str(), so an empty text still sends one byte.
    return Write(text.c_str(), length + 1) == length + 1 ? 0 : 1;
}

int RecordStream::TerminatedInReadAhead() const {
    if (pendingOutput_ != 0 || readAheadCount_ <= 0) return -1;
    const char* start = readAhead_.data() + readAheadPosition_;
    // Most texts of a record are empty: their zero comes first.
    if (*start == 0) return 0;
    const void* zero = memchr(start, 0, static_cast<size_t>(readAheadCount_));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - start) : -1;
}

namespace {

// The text becomes the bytes, in the room it has where that is enough.
void AssignText(String& text, const char* bytes, size_t length) {
    // Most texts of a record are empty.
    if (length == 0) {
        text.str().clear();
    } else {
        text.str().assign(bytes, length);
    }
}

}  // namespace

int RecordStream::ReadAnyString(String& text, bool counted) {
    // A string that lies whole in the read-ahead is copied into the text
    // once (a read-ahead is far below kMaxWireBytes); the rest goes through
    // Read, in a function of its own, so that this one stays small.
    if (counted) {
        if (HasReadAhead(4)) {
            const int32_t length = LongAt(ReadAheadBytes());
            if (length >= 0 && length <= readAheadCount_ - 4) {
                AssignText(text, readAhead_.data() + readAheadPosition_ + 4, static_cast<size_t>(length));
                ConsumeReadAhead(4 + length);
                return 0;
            }
        }
    } else if (const int length = TerminatedInReadAhead(); length >= 0) {
        AssignText(text, readAhead_.data() + readAheadPosition_, static_cast<size_t>(length));
        ConsumeReadAhead(length + 1);
        return 0;
    }
    return ReadStringThroughRead(text, counted);
}

// Kept out of ReadAnyString, whose room on the stack it would otherwise take.
[[gnu::noinline]] int RecordStream::ReadStringThroughRead(String& text, bool counted) {
    std::string read;
    if (counted ? ReadCounted(read) : ReadTerminated(read)) return 1;
    text = String(std::move(read));
    return 0;
}

// Appends to `text`, so callers pass an empty string. It alternates between scanning what is read
// ahead and reading one byte once that is used up.
int RecordStream::ReadTerminated(std::string& text) {
    for (;;) {
        if (readAheadCount_ > 0) {
            // Scan the read-ahead in place rather than byte by byte.
            const char* start = readAhead_.data() + readAheadPosition_;
            const void* zero = memchr(start, 0, static_cast<size_t>(readAheadCount_));
            const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - start)
                                    : readAheadCount_;
            if (text.size() + static_cast<size_t>(length) > static_cast<size_t>(kMaxWireBytes)) return 1;
            text.append(start, static_cast<size_t>(length));
            const int consumed = zero ? length + 1 : length;
            readAheadPosition_ += consumed;
            readAheadCount_ -= consumed;
            if (readAheadCount_ == 0) readAheadPosition_ = 0;
            if (zero) return 0;
            continue;
        }
        char c;
        // While buffering, this one-byte read refills the read-ahead and the next pass scans it.
        // Without buffering it takes single bytes, so nothing after the terminating zero is
        // consumed.
        if (Read(&c, 1) != 1) return 1;
        if (c == 0) return 0;
        if (text.size() >= static_cast<size_t>(kMaxWireBytes)) return 1;
        text += c;
    }
}

int RecordStream::ReadCounted(std::string& text) {
    int32_t length = 0;
    if (ReadLong(length)) return 1;
    // Checked before any room is made for the text.
    if (length < 0 || length > kMaxWireBytes) return 1;
    // Grow with what actually arrives, so that a length the peer never sends
    // costs no memory.
    constexpr int kChunk = 64 * 1024;
    text.clear();
    while (static_cast<int32_t>(text.size()) < length) {
        // A length of 100000 is read as 65536 and then 34464 bytes.
        const int chunk = std::min(kChunk, length - static_cast<int>(text.size()));
        const size_t at = text.size();
        text.resize(at + static_cast<size_t>(chunk));
        if (Read(text.data() + at, chunk) != chunk) return 1;
    }
    return 0;
}

int RecordStream::WriteLatLng(const LatLng& position) {
    const LatLng::Integers integers = position.ToRoundedIntegers();
    return WriteLong(integers[0]) || WriteLong(integers[1]) ? 1 : 0;
}

int RecordStream::ReadLatLng(LatLng& position) {
    int32_t latitude = 0, longitude = 0;
    if (ReadLong(latitude) || ReadLong(longitude)) return 1;
    position = LatLng::FromIntegers(latitude, longitude);
    return 0;
}

int32_t RecordStream::FloatSize(float value) {
    // "%f" prints an optional '-', the whole part and six decimals. While the
    // fraction stays below 0.999999, rounding it to six decimals cannot carry
    // into the whole part, whose digits are then those of the value.
    const double magnitude = std::fabs(static_cast<double>(value));
    // NaN and the infinities fail this test too and are measured by printing.
    if (magnitude < 1e9 && magnitude - std::floor(magnitude) < 0.999999) {
        auto whole = static_cast<uint32_t>(magnitude);
        int32_t digits = 1;
        while (whole >= 10) {
            whole /= 10;
            ++digits;
        }
        // The 7 is the point and six decimals, the 1 the terminating zero: -104.9903 gives 1 + 3 +
        // 7 + 1 = 12. signbit also counts the '-' that "%f" prints for -0.0.
        return (std::signbit(value) ? 1 : 0) + digits + 7 + 1;
    }
    return static_cast<int32_t>(FloatText(value).size()) + 1;
}

namespace {

// "%f" of a value below 2^31 in magnitude, without printf. A float has 24
// significant bits, so its fraction times 10^6 (20 bits more) is exact in a
// double, and rounding that to the nearest whole, ties to even, is what
// printf does with the exact value. Answers false, writing nothing, for
// other values.
bool PrintedWithoutPrintf(float value, std::string& text) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!(magnitude < 2147483648.0)) return false;
    auto whole = static_cast<uint32_t>(magnitude);
    const double millionths = (magnitude - whole) * 1e6;
    auto fraction = static_cast<uint32_t>(millionths);
    const double rest = millionths - fraction;
    if (rest > 0.5 || (rest == 0.5 && fraction % 2 == 1)) ++fraction;
    if (fraction == 1000000) {
        fraction = 0;
        ++whole;
    }
    char digits[24];  // a sign, ten digits, the point and six decimals
    char* at = digits + sizeof digits;
    for (int i = 0; i < 6; ++i, fraction /= 10) *--at = static_cast<char>('0' + fraction % 10);
    *--at = '.';
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (std::signbit(value)) *--at = '-';
    text.assign(at, static_cast<size_t>(digits + sizeof digits - at));
    return true;
}

}  // namespace

std::string RecordStream::FloatText(float value) {
    std::string printed;
    if (PrintedWithoutPrintf(value, printed)) return printed;
    char text[512];  // "%f" of the largest float has 46 characters
    snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

int RecordStream::WriteFloat(float value) { return WriteString(String(FloatText(value)), false); }

namespace {

// atof of a zero-terminated text, with the texts "%f" prints read without
// the library: an optional '-', digits and a point with digits, fifteen
// digits at most in all. Both the digits as a whole number (below 2^53)
// and the power of ten are exact doubles then, so their quotient is the
// correctly rounded value, which is what strtod gives; any other text goes
// to atof.
double TextValue(const char* text) {
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    int64_t digits = 0;
    int count = 0;
    int decimals = -1;  // digits after the point, once there is one
    for (;; ++at) {
        if (*at >= '0' && *at <= '9') {
            if (++count > 15) return atof(text);
            digits = digits * 10 + (*at - '0');
            if (decimals >= 0) ++decimals;
        } else if (*at == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (*at != '\0' || count == 0) return atof(text);
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = static_cast<double>(digits) / kPowers[decimals > 0 ? decimals : 0];
    return negative ? -magnitude : magnitude;
}

}  // namespace

int RecordStream::ReadFloat(float& value, int* textLength) {
    if (const int length = TerminatedInReadAhead(); length >= 0) {
        // The terminating zero ends the number text in place.
        value = static_cast<float>(TextValue(readAhead_.data() + readAheadPosition_));
        if (textLength) *textLength = length;
        ConsumeReadAhead(length + 1);
        return 0;
    }
    std::string text;
    if (ReadTerminated(text)) return 1;
    value = static_cast<float>(TextValue(text.c_str()));
    if (textLength) *textLength = static_cast<int>(text.size());
    return 0;
}

}  // namespace hodomex

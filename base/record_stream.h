// RecordStream: the buffered byte stream that records travel over. The
// transport (a TCP socket, or memory in tests and tools) implements the
// virtual Receive/Send/Peek/Close; this class adds the 4096-byte output
// buffer, the 4096-byte read-ahead buffer and the wire primitives.
//
// Wire primitives (every integer in network byte order, most significant
// byte first):
//   short               2 bytes
//   long                4 bytes
//   terminated string   the characters, then one zero byte (length + 1)
//   counted string      long length, then that many characters (4 + length)
//   latitude/longitude  two longs, latitude first, in 1/10,000 degree,
//                       rounded half away from zero
//   float               the value printed with "%f", as a terminated string
// Every primitive answers 0 on success and 1 on failure.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/lat_lng.h"
#include "base/text_string.h"

namespace hodomex {

class RecordStream {
public:
    static constexpr int kBufferSize = 4096;
    // A read that needs more receives than this after its first one fails.
    static constexpr int kMaxFurtherReceives = 1000;

    RecordStream() = default;
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    virtual ~RecordStream() = default;

    // Transport. Receive answers the bytes received (0: the peer closed, -1:
    // error or time-out); Send answers the bytes sent or -1.
    virtual int Peek(void* buffer, int length) = 0;
    virtual int Receive(void* buffer, int length) = 0;
    virtual int Send(const void* buffer, int length) = 0;
    virtual int Close() = 0;

    // Delivers exactly `count` bytes, or 0 on failure. Pending output is sent
    // first, so a request always leaves before its answer is awaited. Only
    // with end-of-data-fails cleared can fewer arrive (the peer closed).
    int Read(void* buffer, int count);
    // Unbuffered: one Send, whose result is answered. Buffered: held in the
    // output buffer, which leaves whole whenever it fills; answers count.
    int Write(const void* buffer, int count) {
        // Inline while it fits without filling the buffer: records are
        // written a short, a long or a text at a time.
        const auto held = static_cast<size_t>(pendingOutput_);  // below kBufferSize between writes
        if (bufferingDepth_ > 0 && count > 0 && held < output_.size() &&
            static_cast<size_t>(count) < output_.size() - held) {
            memcpy(output_.data() + held, buffer, static_cast<size_t>(count));
            pendingOutput_ += count;
            return count;
        }
        return WriteThrough(buffer, count);
    }
    void Flush();
    // Nestable: output is held while more "on" than "off" calls were made;
    // the outermost "off" sends it. Inline: every record's reader and writer
    // sets it twice.
    void SetBuffering(bool on) {
        if (on) {
            ++bufferingDepth_;
        } else if (--bufferingDepth_ <= 0) {
            EndBuffering();
        }
    }
    int CloseStream();

    // True by default: a peer that closes fails the read. The HTTP client
    // clears it to read a body up to the end of the connection.
    void SetEndOfDataFails(bool fails) { endOfDataFails_ = fails; }
    bool EndOfDataFails() const { return endOfDataFails_; }

    // The readers take bytes that are read ahead already in place (a whole
    // route answer is thousands of them); the rest goes through Read.
    int WriteShort(int16_t value);
    int ReadShort(int16_t& value) {
        if (!HasReadAhead(2)) return ReadShortThroughRead(value);
        const unsigned char* bytes = ReadAheadBytes();
        value = static_cast<int16_t>((bytes[0] << 8) | bytes[1]);
        ConsumeReadAhead(2);
        return 0;
    }
    int WriteLong(int32_t value);
    int ReadLong(int32_t& value) {
        if (!HasReadAhead(4)) return ReadLongThroughRead(value);
        value = LongAt(ReadAheadBytes());
        ConsumeReadAhead(4);
        return 0;
    }
    // The long that starts at `bytes`.
    static int32_t LongAt(const unsigned char* bytes) {
        return static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                                    (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3]);
    }
    // The bytes read ahead, in place, for a reader that looks through them
    // before it takes some (TakeReadAhead); empty while output waits to be
    // sent.
    std::string_view ReadAheadView() const {
        if (pendingOutput_ != 0) return {};
        return {readAhead_.data() + readAheadPosition_, static_cast<size_t>(readAheadCount_)};
    }
    // The next `count` bytes where they lie in the read-ahead, taken from
    // it, so that a record decodes them in place; null, taking nothing, when
    // fewer are read ahead (or output waits to be sent), and the caller then
    // reads them through Read. They stay valid until the next read.
    const unsigned char* TakeReadAhead(int count) {
        if (count < 0 || !HasReadAhead(count)) return nullptr;
        const unsigned char* bytes = ReadAheadBytes();
        ConsumeReadAhead(count);
        return bytes;
    }
    // counted false: terminated string; true: counted string. A read fails
    // on a length above kMaxWireBytes (or negative, for counted strings).
    int WriteString(const String& text, bool counted);
    int ReadString(String& text, bool counted) {
        // An empty terminated string (most texts of a place) is taken here.
        if (!counted && HasReadAhead(1) && *ReadAheadBytes() == 0) {
            text.str().clear();
            ConsumeReadAhead(1);
            return 0;
        }
        return ReadAnyString(text, counted);
    }
    int WriteLatLng(const LatLng& position);
    int ReadLatLng(LatLng& position);
    int WriteFloat(float value);
    // textLength, when given, receives the length of the text that arrived
    // (a record's size check counts that text, not its re-printed form).
    int ReadFloat(float& value, int* textLength = nullptr);

    // Wire sizes of the primitives.
    static int32_t ShortSize() { return 2; }
    static int32_t LongSize() { return 4; }
    static int32_t LatLngSize() { return 8; }
    static int32_t StringSize(const String& text, bool counted) {
        return text.Length() + (counted ? 4 : 1);
    }
    // FloatText's length + 1, counted without printing where that is sure.
    static int32_t FloatSize(float value);
    static std::string FloatText(float value);

private:
    // Write of what does not fit, or unbuffered.
    int WriteThrough(const void* buffer, int count);
    // The outermost "off": what is held leaves.
    void EndBuffering();
    // Whether `count` bytes can be taken straight from the read-ahead: none
    // of the output waits to be sent first (Read would send it).
    bool HasReadAhead(int count) const { return readAheadCount_ >= count && pendingOutput_ == 0; }
    const unsigned char* ReadAheadBytes() const {
        return reinterpret_cast<const unsigned char*>(readAhead_.data() + readAheadPosition_);
    }
    void ConsumeReadAhead(int count) {
        readAheadPosition_ += count;
        readAheadCount_ -= count;
        if (readAheadCount_ == 0) readAheadPosition_ = 0;
    }
    // The length of a terminated string lying whole in the read-ahead, or -1.
    int TerminatedInReadAhead() const;
    int ReadShortThroughRead(int16_t& value);
    int ReadLongThroughRead(int32_t& value);
    // ReadString of every other string.
    int ReadAnyString(String& text, bool counted);
    // ReadString of a string that is not read ahead whole.
    int ReadStringThroughRead(String& text, bool counted);
    int ReadTerminated(std::string& text);
    int ReadCounted(std::string& text);

    bool endOfDataFails_ = true;
    int bufferingDepth_ = 0;
    int pendingOutput_ = 0;
    int readAheadCount_ = 0;
    int readAheadPosition_ = 0;
    // Not zeroed: only bytes written or received are ever read.
    std::array<char, kBufferSize> output_;
    std::array<char, kBufferSize> readAhead_;
};

// Buffering on for the lifetime of the object: every record's reader and
// writer holds one, so a whole record tree leaves in as few sends as possible.
class ScopedBuffering {
public:
    explicit ScopedBuffering(RecordStream& stream) : stream_(stream) { stream_.SetBuffering(true); }
    ~ScopedBuffering() { stream_.SetBuffering(false); }
    ScopedBuffering(const ScopedBuffering&) = delete;
    ScopedBuffering& operator=(const ScopedBuffering&) = delete;

private:
    RecordStream& stream_;
};

}  // namespace hodomex

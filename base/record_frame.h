// The framing of the records. Every record opens with its class id:
//
//   offset 0  class id  short
//
// The lists and the route records follow it with their fields at once;
// every other record has a size first:
//
//   offset 2  size      long: bytes of the whole record, these 6 included
//   offset 6  the record's fields
//
// A size that differs from the one the reader computes is logged and still
// accepted. RecordFrame writes the header and runs the reader's side of the
// procedure with the messages of one record class; every reader of a class
// id reads it through RecordFrame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/record_stream.h"

namespace hodomex {

// The error-log lines of one record class's reader; an empty text logs
// nothing for that step.
struct FrameMessages {
    std::string header;    // the class id could not be read
    std::string type;      // another class id arrived
    std::string length;    // the size could not be read
    std::string data;      // a field could not be read
    std::string mismatch;  // record name in "<name> size mismatch, ..."

    // "can't read NAME header", "not a NAME", "can't read NAME data length",
    // "can't read NAME data", "NAME size mismatch, ...".
    static FrameMessages Standard(const std::string& name);
};

inline constexpr int32_t kFrameHeaderSize = 6;

class RecordFrame {
public:
    // Class id and size. Answers 0 or 1.
    static int WriteHeader(RecordStream& stream, int16_t classId, int32_t size);
    // The class id alone, of a record without a size: answers 0 when it is
    // `classId`, else 1, logging `notThisClass` ("data isn't a NAME") when
    // another arrived and nothing when none could be read.
    static int ReadClassId(RecordStream& stream, int16_t classId, std::string_view notThisClass) {
        return ReadClassId(stream, classId, {}, notThisClass);
    }
    // Reads the class id and the size, logging the first failure. Answers 0
    // or 1; `size` receives the size that arrived.
    static int ReadHeader(RecordStream& stream, int16_t classId, int32_t& size,
                          const FrameMessages& messages);
    // Logs a field that failed to read; answers 1 for the reader to return.
    static int DataFailed(const FrameMessages& messages);
    // Logs "<name> size mismatch, expecting COMPUTED, received RECEIVED" when
    // the two differ. Never a failure.
    static void CheckSize(int32_t computed, int32_t received, const FrameMessages& messages);

private:
    // The class id, logging `unreadable` or `other` (when not empty) on a failure.
    static int ReadClassId(RecordStream& stream, int16_t classId, std::string_view unreadable, std::string_view other) {
        int16_t received = 0;
        if (stream.ReadShort(received)) return Failed(unreadable);
        if (received != classId) return Failed(other);
        return 0;
    }
    // Logs `message` unless it is empty; answers 1.
    static int Failed(std::string_view message);
};

// Shared by the readers of records that keep texts in fixed arrays: a longer
// text that arrives is cut to fit.
inline String CutToFit(const String& text, int maxLength) {
    return text.Length() > maxLength ? text.Left(maxLength) : text;
}

}  // namespace hodomex

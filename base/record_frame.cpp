/*
 * Writes and reads the class id and size that open a framed record, and turns a failed read into
 * an optional log line and the answer 1. A reader calls ReadHeader, then reads its fields, and
 * ends with CheckSize.
 */
#include "base/record_frame.h"

#include "base/log.h"

namespace hodomex {

FrameMessages FrameMessages::Standard(const std::string& name) {
    return {"can't read " + name + " header", "not a " + name, "can't read " + name + " data length",
            "can't read " + name + " data", name};
}

int RecordFrame::WriteHeader(RecordStream& stream, int16_t classId, int32_t size) {
    return stream.WriteShort(classId) || stream.WriteLong(size) ? 1 : 0;
}

int RecordFrame::Failed(std::string_view message) {
    // A string_view need not end in a null byte, so its length is passed as the precision.
    if (!message.empty()) LogError("%.*s", static_cast<int>(message.size()), message.data());
    return 1;
}

int RecordFrame::ReadHeader(RecordStream& stream, int16_t classId, int32_t& size,
                            const FrameMessages& messages) {
    // On a wrong class id the size stays unread in the stream and `size` keeps the caller's value.
    if (ReadClassId(stream, classId, messages.header, messages.type)) return 1;
    if (stream.ReadLong(size)) return Failed(messages.length);
    return 0;
}

int RecordFrame::DataFailed(const FrameMessages& messages) { return Failed(messages.data); }

void RecordFrame::CheckSize(int32_t computed, int32_t received, const FrameMessages& messages) {
    if (computed == received) return;
    LogError("%s size mismatch, expecting %d, received %d", messages.mismatch.c_str(), computed, received);
}

}  // namespace hodomex

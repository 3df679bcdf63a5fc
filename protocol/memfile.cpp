/*
 * Carries a byte block in a framed record that holds both a total size and a data length. Loading
 * trusts the length for how much to read and uses the total size only as a cross-check. The bytes
 * are collected in a local string and replace the member at the very end, so a failed load leaves
 * the previous contents untouched.
 */
#include "protocol/memfile.h"

#include <algorithm>

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"

namespace hodomex {

int memfile::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (stream.WriteShort(kClassId)) return 1;
    const auto length = static_cast<int32_t>(data_.size());
    if (stream.WriteLong(GetSize()) || stream.WriteLong(length)) {
        LogError("can't write first part of memfile");
        return 1;
    }
    // An empty block is complete after its length field, so nothing more is written.
    if (length > 0 && stream.Write(data_.data(), length) != length) {
        LogError("can't write memfile");
        return 1;
    }
    return 0;
}

int memfile::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages{"can't read memfile header", "not a memfile",
                                        "can't read memfile data length", "can't read memfile data length",
                                        "Memmap"};
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    int32_t length = 0;
    if (stream.ReadLong(length) || length < 0 || length > kMaxWireBytes) return RecordFrame::DataFailed(messages);
    // The 10 bytes are the class id (2), the size (4) and the length (4), so 100 data bytes should
    // come with a size of 110. The result is not used here: loading goes on by the length.
    RecordFrame::CheckSize(10 + length, receivedSize, messages);

    // Gather the block as it arrives; a peer that stops early ends the
    // gathering, so the message can tell how much came.
    const bool endOfDataFails = stream.EndOfDataFails();
    // The setting belongs to the stream and outlives this call, so the old value is saved first
    // and put back before either return below.
    stream.SetEndOfDataFails(false);
    constexpr int kChunk = 64 * 1024;
    std::string data;
    int32_t received = 0;
    while (received < length) {
        const int chunk = std::min(kChunk, length - received);
        // Grows by one chunk at a time, so a large announced length costs memory only as data
        // comes in. A length of 150000 is read as 65536, 65536 and 18928 bytes.
        data.resize(static_cast<size_t>(received + chunk));
        const int n = stream.Read(data.data() + received, chunk);
        received += n;
        if (n < chunk) break;
    }
    stream.SetEndOfDataFails(endOfDataFails);
    if (received < length) {
        LogError("can't read MemFile: %d bytes read of %d", received, length);
        return 1;
    }
    data_ = std::move(data);
    return 0;
}

bool memfile::IsEqual(const Object& other) const {
    const auto* file = dynamic_cast<const memfile*>(&other);
    return file && file->data_ == data_;
}

void memfile::Dump(std::ostream& out) const { out << kClassId << ", " << data_.size() << " bytes"; }

}  // namespace hodomex

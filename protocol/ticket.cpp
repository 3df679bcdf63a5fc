/*
 * Writes and reads a ticket as a framed record. SaveMe and LoadMe must handle the fields in the
 * same order, and GetSize must count exactly those fields, since its result goes into the header
 * and is compared again after loading.
 */
#include "protocol/ticket.h"

#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

int32_t Ticket::GetSize() const {
    return kFrameHeaderSize + 3 * RecordStream::LongSize() + RecordStream::StringSize(host, false) +
           RecordStream::ShortSize();
}

void Ticket::Reset() {
    number = word2 = word3 = 0;
    host = String();
    port = 0;
}

int Ticket::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    return RecordFrame::WriteHeader(stream, kClassId, GetSize()) || stream.WriteLong(number) ||
                   stream.WriteLong(word2) || stream.WriteLong(word3) || stream.WriteString(host, false) ||
                   stream.WriteShort(static_cast<int16_t>(port))
               ? 1
               : 0;
}

int Ticket::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("Ticket");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    // Host and port are read into locals, so a failed load leaves those two members as they were.
    String text;
    int16_t portWord = 0;
    if (stream.ReadLong(number) || stream.ReadLong(word2) || stream.ReadLong(word3) ||
        stream.ReadString(text, false) || stream.ReadShort(portWord)) {
        return RecordFrame::DataFailed(messages);
    }
    host = CutToFit(text, kMaxHostLength);
    port = static_cast<uint16_t>(portWord);
    // The outcome is not used: a size mismatch doesn't make the load fail.
    RecordFrame::CheckSize(GetSize(), receivedSize, messages);
    return 0;
}

bool Ticket::IsEqual(const Object& other) const {
    const auto* ticket = dynamic_cast<const Ticket*>(&other);
    // The three ticket words are left out, so tickets with different numbers for the same place
    // are equal.
    return ticket && host.EqualsExactly(ticket->host) && port == ticket->port;
}

void Ticket::Dump(std::ostream& out) const {
    out << kClassId << ", " << number << ", " << word2 << ", " << word3 << ", " << host << ", " << port;
}

}  // namespace hodomex

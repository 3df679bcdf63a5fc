/*
 * Builds, writes and reads the header that opens an exchange. The text is derived from the kept
 * client id and the protocol version, so SetClientId and Reset both replace whatever SetText
 * stored. Stream calls return non-zero on failure, and the chained conditions stop at the first
 * one.
 */
#include "protocol/request.h"

#include "base/record_frame.h"
#include "base/record_stream.h"
#include "protocol/protocol_version.h"

namespace hodomex {

void Request::SetClientId(const String& clientId) {
    std::string id = clientId.str().substr(0, kMaxClientIdLength);
    // '|' separates the id from the version text, so one inside the id would blur that boundary.
    for (char& c : id) {
        if (c == ';' || c == '|') c = '?';
    }
    clientId_ = String(id);
    text_ = clientId_.IsEmpty() ? String(kProtocolVersion) : clientId_ + "|" + kProtocolVersion;
}

void Request::SetText(const String& text) { text_ = CutToFit(text, kMaxTextLength); }

void Request::Reset() {
    reserved_ = 0;
    code_ = 0;
    parameter_ = 0;
    SetClientId(clientId_);
}

int32_t Request::GetSize() const {
    // The string size includes the terminator: "abc" gives 6 + 4 + 12 = 22.
    return kFrameHeaderSize + RecordStream::StringSize(text_, false) + 3 * RecordStream::LongSize();
}

int Request::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    return RecordFrame::WriteHeader(stream, kClassId, GetSize()) || stream.WriteString(text_, false) ||
                   stream.WriteLong(reserved_) || stream.WriteLong(code_) || stream.WriteLong(parameter_)
               ? 1
               : 0;
}

int Request::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("Request");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    String text;
    // The numbers go straight into the members, so a failed read can leave some of them changed,
    // while text_ keeps its old value.
    if (stream.ReadString(text, false) || stream.ReadLong(reserved_) || stream.ReadLong(code_) ||
        stream.ReadLong(parameter_)) {
        return RecordFrame::DataFailed(messages);
    }
    text_ = CutToFit(text, kMaxTextLength);
    // Compares the size after the cut, so an over-long text is reported as a mismatch; the load
    // still succeeds.
    RecordFrame::CheckSize(GetSize(), receivedSize, messages);
    return 0;
}

bool Request::IsEqual(const Object& other) const {
    const auto* request = dynamic_cast<const Request*>(&other);
    // The reserved word and the client id do not take part; an object of another type compares
    // unequal through the null cast.
    return request && text_.EqualsExactly(request->text_) && code_ == request->code_ &&
           parameter_ == request->parameter_;
}

void Request::Dump(std::ostream& out) const {
    out << kClassId << ", " << text_ << ", " << reserved_ << ", " << code_ << ", " << parameter_;
}

}  // namespace hodomex

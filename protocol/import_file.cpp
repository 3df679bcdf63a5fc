/*
 * Saves and loads an import file entry, a file name and a flag, as a framed record. GetSize is
 * written into the header ahead of the fields, so it has to count exactly what SaveMe writes and
 * LoadMe reads.
 */
#include "protocol/import_file.h"

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

int32_t ImportFile::GetSize() const {
    return kFrameHeaderSize + RecordStream::StringSize(fileName, false) + RecordStream::ShortSize();
}

void ImportFile::Reset() {
    fileName = String();
    flag = 1;
}

int ImportFile::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (RecordFrame::WriteHeader(stream, kClassId, GetSize())) return 1;
    if (stream.WriteString(fileName, false) || stream.WriteShort(flag)) {
        // Save failures are logged under Impfile while load messages are built from ImportFile, so
        // a log search needs both names.
        LogError("can't write Impfile");
        return 1;
    }
    return 0;
}

int ImportFile::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    static const FrameMessages messages = FrameMessages::Standard("ImportFile");
    int32_t receivedSize = 0;
    if (RecordFrame::ReadHeader(stream, kClassId, receivedSize, messages)) return 1;
    String text;
    if (stream.ReadString(text, false) || stream.ReadShort(flag)) return RecordFrame::DataFailed(messages);
    // Assigned only once both reads have succeeded, so a failed read leaves the old file name in
    // place.
    fileName = CutToFit(text, kMaxNameLength);
    RecordFrame::CheckSize(GetSize(), receivedSize, messages);
    return 0;
}

bool ImportFile::IsEqual(const Object& other) const {
    const auto* file = dynamic_cast<const ImportFile*>(&other);
    // The flag takes no part: entries with the same name but different flags are equal.
    return file && fileName.EqualsExactly(file->fileName);
}

void ImportFile::Dump(std::ostream& out) const { out << kClassId << ", " << fileName << ", " << flag; }

}  // namespace hodomex

// ImportFile: the name of a file the map server is to draw from.
//
// Wire form (framed: short 80, long size), then:
//   file name  terminated string, at most 259 characters
//   flag       short (1 after Reset)
// ImportFileList is the list of them, class id 130.
#pragma once

#include <cstdint>

#include "base/object.h"
#include "base/text_string.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

class ImportFile : public Object {
public:
    static constexpr int16_t kClassId = 80;
    static constexpr int kMaxNameLength = 259;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Standard messages ("can't read ImportFile header", ...).
    int LoadMe(RecordStream& stream) override;
    // Logs "can't write Impfile" when a field after the header fails.
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    void Reset() override;
    // Same file name.
    bool IsEqual(const Object& other) const override;

    String fileName;
    int16_t flag = 1;
};

using ImportFileList = TypedList<ImportFile, 130>;

}  // namespace hodomex

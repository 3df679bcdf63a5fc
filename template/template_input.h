// TemplateInput: one template file, read whole, and the reading position in
// it. Lines are cut out of the text in place (no call per byte), and the
// end-of-input flag behaves as a stdio stream's: it is set by the read that
// meets the end, not by the one that takes the last line with its newline.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/whole_file.h"

namespace hodomex {

class TemplateInput {
public:
    TemplateInput() = default;
    explicit TemplateInput(std::string_view text);

    // Reads the file whole into the room kept from the last file; false when
    // it cannot be opened. A file that opens but cannot be read (a
    // directory) gives an empty text.
    bool Load(const char* path);

    // The bytes of the text.
    size_t Size() const { return file_.View().size(); }
    // Like feof: true once a read has met the end of the text.
    bool AtEnd() const { return atEnd_; }
    // Like fseek to the end: nothing is left to read, the end flag is clear.
    void SkipToEnd() {
        position_ = file_.View().size();
        atEnd_ = false;
    }

    // At most `room` bytes up to the next newline, which is consumed and not
    // kept; a longer line leaves its rest for the next call.
    std::string_view NextLine(size_t room);
    // Skips blanks (space, \t to \r) up to the first other byte, which is
    // left for NextLine. True when a newline came first (it is consumed) or
    // the text ended: the caller then has an empty line.
    bool SkipBlanksEndsLine();

private:
    FileBytes file_;
    size_t position_ = 0;
    bool atEnd_ = false;
};

}  // namespace hodomex

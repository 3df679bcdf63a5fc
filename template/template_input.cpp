#include "template/template_input.h"

#include <cstring>

#include "base/whole_file.h"
#include "template/tag_text.h"

namespace hodomex {

bool TemplateInput::Load(const char* path) {
    position_ = 0;
    atEnd_ = false;
    return ReadWholeFile(path, text_);
}

std::string_view TemplateInput::NextLine(size_t room) {
    const size_t left = text_.size() - position_;
    const char* start = text_.data() + position_;
    const size_t scan = left < room ? left : room;
    if (const void* newline = memchr(start, '\n', scan)) {
        const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - start);
        position_ += length + 1;
        return {start, length};
    }
    position_ += scan;
    // A line that fills the room is cut without looking at the next byte;
    // one that runs into the end of the text meets the end.
    if (scan < room) atEnd_ = true;
    return {start, scan};
}

bool TemplateInput::SkipBlanksEndsLine() {
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (!IsBlank(c)) return false;
        ++position_;
        if (c == '\n') return true;
    }
    atEnd_ = true;
    return true;
}

}  // namespace hodomex

#include "template/template_input.h"

#include <cstring>

#include "template/tag_text.h"

namespace hodomex {

TemplateInput::TemplateInput(std::string_view text) { file_.Assign(text); }

bool TemplateInput::Load(const char* path) {
    position_ = 0;
    atEnd_ = false;
    return file_.Load(path);
}

std::string_view TemplateInput::NextLine(size_t room) {
    const std::string_view text = file_.View();
    const size_t left = text.size() - position_;
    const char* start = text.data() + position_;
    const size_t scan = left < room ? left : room;
    const void* newline = scan > 0 ? memchr(start, '\n', scan) : nullptr;
    if (newline) {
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
    const std::string_view text = file_.View();
    while (position_ < text.size()) {
        const char c = text[position_];
        if (!IsBlank(c)) return false;
        ++position_;
        if (c == '\n') return true;
    }
    atEnd_ = true;
    return true;
}

}  // namespace hodomex

// Reading template lines. A line is at most limit - 1 bytes: a longer line
// is read in pieces. The file is read whole as bytes, so a carriage return
// before the newline stays part of the line; the newline itself is consumed
// and not stored. While a loop body is replayed, lines come from the
// recorded body instead of the file.
#include <algorithm>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

bool CZLParser::InputExhausted(TemplateInput* input) const {
    if (pageStopped_) return true;
    if (loop_.Replaying()) return loop_.replayIndex >= loop_.body.size();
    return input == nullptr || input->AtEnd();
}

size_t CZLParser::ReadLine(TemplateInput* input, std::string& line, size_t limit) {
    ForgetPlain();
    SourceLine source;
    // Past the end of a replayed body the buffer is left as it is.
    if (!NextSourceLine(input, limit, source)) return 0;
    TakeLine(source, line);
    return line.size();
}

[[gnu::noinline]] void CZLParser::NextInputLine(TemplateInput* input, size_t limit, SourceLine& source) {
    source.text = std::string_view();
    source.tags = LineTags();
    source.references = nullptr;
    if (!input || limit == 0) return;
    // Joined lines lose their leading blanks; a blank line vanishes.
    if (noBreak_ && input->SkipBlanksEndsLine()) return;
    source.text = input->NextLine(std::min(limit, kLineBufferSize) - 1);
    source.tags = LineTags(source.text);
}

}  // namespace hodomex

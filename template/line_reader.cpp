// Reading template lines. A line is at most limit - 1 bytes: a longer line
// is read in pieces. The file is read whole as bytes, so a carriage return
// before the newline stays part of the line; the newline itself is consumed
// and not stored. While a loop body is replayed, lines come from the
// recorded body instead of the file.
#include <algorithm>
#include <cassert>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

bool CZLParser::InputExhausted(TemplateInput* input) const {
    if (!loop_.recordedBody.empty() && !loop_.recording) return loop_.replayIndex >= loop_.recordedBody.size();
    return input == nullptr || input->AtEnd();
}

LineTags CZLParser::TagsOfReadLine(std::string_view line) const {
    if (!lastReadTags_) return LineTags(line);
    assert(*lastReadTags_ == LineTags(line));
    return *lastReadTags_;
}

size_t CZLParser::ReadLine(TemplateInput* input, std::string& line, size_t limit) {
    if (!loop_.recordedBody.empty() && !loop_.recording) {
        // Past the end of the body the buffer is left as it is.
        lastReadTags_ = nullptr;
        ForgetPlain();
        if (loop_.replayIndex >= loop_.recordedBody.size()) return 0;
        lastReadTags_ = &loop_.recordedTags[loop_.replayIndex];
        line = loop_.recordedBody[loop_.replayIndex++];
        if (lastReadTags_->AnyGeo()) {
            ForgetPlain();
        } else {
            NotePlain(line);
        }
        return line.size();
    }
    lastReadTags_ = nullptr;
    ForgetPlain();
    line.clear();
    if (!input || limit == 0) return 0;
    // Joined lines lose their leading blanks; a blank line vanishes.
    if (noBreak_ && input->SkipBlanksEndsLine()) return 0;
    line.assign(input->NextLine(std::min(limit, kLineBufferSize) - 1));
    return line.size();
}

}  // namespace hodomex

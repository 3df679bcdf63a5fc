// Reading template lines. A line is at most limit - 1 bytes: a longer line
// is read in pieces. The file is opened in binary mode, so a carriage return
// before the newline stays part of the line; the newline itself is consumed
// and not stored. While a loop body is replayed, lines come from the
// recorded body instead of the file.
#include <algorithm>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

bool CZLParser::InputExhausted(FILE* input) const {
    if (!loop_.recordedBody.empty() && !loop_.recording) return loop_.replayIndex >= loop_.recordedBody.size();
    return input == nullptr || feof(input);
}

size_t CZLParser::ReadLine(FILE* input, std::string& line, size_t limit) {
    if (!loop_.recordedBody.empty() && !loop_.recording) {
        // Past the end of the body the buffer is left as it is.
        if (loop_.replayIndex >= loop_.recordedBody.size()) return 0;
        line = loop_.recordedBody[loop_.replayIndex++];
        return line.size();
    }
    line.clear();
    if (!input || limit == 0) return 0;
    int c = 0;
    if (noBreak_) {
        // Joined lines lose their leading blanks; a blank line vanishes.
        while ((c = getc_unlocked(input)) != EOF && IsBlank(static_cast<char>(c))) {
            if (c == '\n') return 0;
        }
        if (c == EOF) return 0;
        ungetc(c, input);
    }
    // One request runs on one thread: the stream needs no locking per byte.
    char buffer[kLineBufferSize];
    const size_t room = std::min(limit, kLineBufferSize) - 1;
    size_t length = 0;
    while (length < room && (c = getc_unlocked(input)) != EOF && c != '\n') buffer[length++] = static_cast<char>(c);
    line.assign(buffer, length);
    return length;
}

}  // namespace hodomex

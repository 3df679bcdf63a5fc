// Writing the page to a stdio stream one line at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace hodomex {

// Writes the text and a newline to the stream, as fwrite and putc would;
// the caller is the stream's only writer (no locking).
//
// The page goes out one line per call, and fwrite costs about a hundred
// instructions a call. The GNU C library keeps the free room of a stream's
// buffer in the FILE itself, where its putc reads it: a line that fits is
// copied straight into that room. A stream that is not fully buffered shows
// no room, so it, a line that does not fit, and other C libraries take
// fwrite and putc, which flush as usual.
inline void WritePageLine(FILE* stream, std::string_view text) {
#if defined(__GLIBC__)
    if (stream->_IO_write_end - stream->_IO_write_ptr > static_cast<ptrdiff_t>(text.size())) {
        if (!text.empty()) memcpy(stream->_IO_write_ptr, text.data(), text.size());
        stream->_IO_write_ptr += text.size();
        *stream->_IO_write_ptr++ = '\n';
        return;
    }
#endif
    fwrite_unlocked(text.data(), 1, text.size(), stream);
    putc_unlocked('\n', stream);
}

}  // namespace hodomex

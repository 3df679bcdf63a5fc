// Reading a small file whole, with a handful of system calls and no stdio
// stream: the INI files and the templates are read this way on every request.
#pragma once

#include <string>

namespace hodomex {

// Replaces `text` with the file's bytes (its capacity is reused); false, and
// `text` empty, when the file cannot be opened. A file that opens but cannot
// be read (a directory) gives an empty text, as a stdio stream would.
bool ReadWholeFile(const char* path, std::string& text);

}  // namespace hodomex

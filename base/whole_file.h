// Reading a small file whole, with a handful of system calls and no stdio
// stream: the INI files, the dictionary and the templates are read this way
// on every request.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace hodomex {

// A file's bytes, read whole into room that is grown but never cleared
// first: a page reads a dozen files, and filling the room with zeros would
// cost more than reading them. The room is kept for the next file.
class FileBytes {
public:
    // False, and no bytes, when the file cannot be opened. A file that opens
    // but cannot be read (a directory) gives no bytes, as a stdio stream
    // would. In a process that keeps files between requests (kept_files.h)
    // the bytes may come from a kept copy of the same file.
    bool Load(const char* path);
    // Load, always from the file itself.
    bool LoadFile(const char* path);
    // Replaces the bytes with a copy of `text`.
    void Assign(std::string_view text);

    std::string_view View() const { return {data_.get(), size_}; }

private:
    // Makes room for at least `room` bytes, keeping the first `kept`.
    void Reserve(size_t room, size_t kept);

    std::unique_ptr<char[]> data_;
    size_t capacity_ = 0;
    size_t size_ = 0;
};

// Replaces `text` with the file's bytes; false, and `text` empty, when the
// file cannot be opened.
bool ReadWholeFile(const char* path, std::string& text);

}  // namespace hodomex

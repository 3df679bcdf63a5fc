// A file mapped read-only into memory for as long as the object lives. Its
// pages are the kernel's page cache: every process that maps the same file
// shares one copy of them, and nothing is read until a page is touched.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace hodomex {

class MappedFile {
public:
    // The mapped file, or null with the reason in `error`.
    static std::unique_ptr<MappedFile> Open(const std::string& path, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    MappedFile(const char* data, size_t size) : data_(data), size_(size) {}
    const char* data_;  // null for an empty file
    size_t size_;
};

}  // namespace hodomex

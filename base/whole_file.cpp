#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/kept_files.h"

namespace hodomex {
namespace {

// Room of the first read: a usual template, dictionary or INI file fits, so
// one read that comes back short meets the end (a regular file gives all it
// has; asking the size first would cost every file one more system call).
constexpr size_t kFirstRead = 8192;

// One read, again when a signal cuts it short; 0 at the end or on an error.
size_t ReadSome(int fd, char* room, size_t size) {
    for (;;) {
        const ssize_t n = read(fd, room, size);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
}

}  // namespace

void FileBytes::Reserve(size_t room, size_t kept) {
    if (room <= capacity_ && data_) return;
    auto grown = std::make_unique_for_overwrite<char[]>(room);
    if (kept > 0) memcpy(grown.get(), data_.get(), kept);
    data_ = std::move(grown);
    capacity_ = room;
}

void FileBytes::Assign(std::string_view text) {
    Reserve(text.size(), 0);
    if (!text.empty()) memcpy(data_.get(), text.data(), text.size());
    size_ = text.size();
}

bool FileBytes::Load(const char* path) { return KeepingFiles() ? LoadKeptFile(path, *this) : LoadFile(path); }

bool FileBytes::LoadFile(const char* path) {
    size_ = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The first piece is read onto the stack and the heap keeps only the
    // file's own bytes: a template of a few hundred bytes, held while its
    // includes are read, does not hold a page of heap.
    char first[kFirstRead];
    const size_t firstSize = ReadSome(fd, first, sizeof first);
    if (firstSize < sizeof first) {
        Reserve(firstSize, 0);
        if (firstSize > 0) memcpy(data_.get(), first, firstSize);
        size_ = firstSize;
        close(fd);
        return true;
    }
    Reserve(2 * sizeof first, 0);
    memcpy(data_.get(), first, firstSize);
    size_ = firstSize;
    for (;;) {
        const size_t n = ReadSome(fd, data_.get() + size_, capacity_ - size_);
        if (n == 0) break;
        size_ += n;
        if (size_ < capacity_) break;
        Reserve(capacity_ * 2, size_);
    }
    close(fd);
    return true;
}

bool ReadWholeFile(const char* path, std::string& text) {
    FileBytes bytes;
    const bool opened = bytes.Load(path);
    text.assign(bytes.View());
    return opened;
}

}  // namespace hodomex

#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hodomex {
namespace {

// Room of the first read: a usual template, dictionary or INI file fits, so
// one read that comes back short meets the end (asking the size first would
// cost every file one more system call).
constexpr size_t kFirstRead = 8192;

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

bool FileBytes::Load(const char* path) {
    size_ = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Reserve(kFirstRead, 0);
    for (;;) {
        const ssize_t n = read(fd, data_.get() + size_, capacity_ - size_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_ += static_cast<size_t>(n);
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

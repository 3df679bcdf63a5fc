#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hodomex {
namespace {

// Room for a template, a dictionary or an INI file of the usual size, so
// that one read meets the end: a read that comes back short has found it.
// Asking the size first would cost every file one more system call.
constexpr size_t kFirstRead = 8192;

}  // namespace

bool ReadWholeFile(const char* path, std::string& text) {
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t capacity = kFirstRead;
    size_t length = 0;
    for (;;) {
        text.resize(capacity);
        const ssize_t n = read(fd, text.data() + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        length += static_cast<size_t>(n);
        if (length < capacity) break;
        capacity *= 2;
    }
    text.resize(length);
    close(fd);
    return true;
}

}  // namespace hodomex

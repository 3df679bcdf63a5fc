#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hodomex {

bool ReadWholeFile(const char* path, std::string& text) {
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // One byte more than the size: a read that comes back short has met the
    // end, so a file of known size takes a single read.
    size_t capacity = 4096;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) capacity = static_cast<size_t>(info.st_size) + 1;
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

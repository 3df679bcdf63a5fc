#include "base/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace hodomex {
namespace {

// Room for a template, a dictionary or an INI file of the usual size, so
// that one read meets the end: a read that comes back short has found it.
// Asking the size first would cost every file one more system call.
constexpr size_t kChunk = 8192;

}  // namespace

bool ReadWholeFile(const char* path, std::string& text) {
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Read into room that is not cleared first, then copied once.
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    for (;;) {
        const ssize_t n = read(fd, chunk.get(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk.get(), static_cast<size_t>(n));
        if (static_cast<size_t>(n) < kChunk) break;
    }
    close(fd);
    return true;
}

}  // namespace hodomex

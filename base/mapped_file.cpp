/*
 * Turns a path into a read-only shared mapping: Open checks the file, maps it and hands address
 * and size to a MappedFile, whose destructor unmaps them; a failed step gives null with the reason
 * in `error`.
 */
#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace hodomex {

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = path + " is not a regular file";
        return nullptr;
    }
    const auto size = static_cast<size_t>(info.st_size);
    const char* data = nullptr;
    // mmap rejects a length of zero, so an empty file skips it and succeeds with a null data
    // pointer, which the destructor tests for.
    if (size > 0) {
        // Shared: the pages stay the page cache's, counted once however many
        // processes map the file.
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) {
            // close may overwrite errno, so the reason is saved first.
            const int reason = errno;
            close(fd);
            error = "cannot map " + path + ": " + std::strerror(reason);
            return nullptr;
        }
        data = static_cast<const char*>(mapped);
    }
    close(fd);  // the mapping keeps the file
    return std::unique_ptr<MappedFile>(new MappedFile(data, size));
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<char*>(data_), size_);
}

}  // namespace hodomex

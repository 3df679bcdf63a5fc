// Scratch files for targets whose code under test reads a file by name.
// They live in shared memory where the machine has it: rewriting a file on a
// disk file system can flush it to the disk on every close, which would make
// each execution wait for the disk.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hodomex::fuzzing {

// A folder of this process's own, made on first use and removed at exit.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
            base = std::filesystem::temp_directory_path();
        }
        auto path = base / ("hodomex-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return path;
    }();
    return folder;
}

// Writes the bytes as the file NAME of the scratch folder; answers its path,
// or an empty text when it could not be written.
inline std::string WriteScratchFile(const std::string& name, const void* data, size_t size) {
    const std::string path = (ScratchFolder() / name).string();
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return "";
    const bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written ? path : "";
}

}  // namespace hodomex::fuzzing

// Scratch files for targets whose code under test reads a file by name.
// They live in shared memory where the machine has it: rewriting a file on a
// disk file system can flush it to the disk on every close, which would make
// each execution wait for the disk.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace hodomex::fuzzing {

// Folders of processes that are gone: libFuzzer may end a process without
// running exit handlers, so each process clears what earlier ones left.
inline void RemoveStaleScratchFolders(const std::filesystem::path& base) {
    constexpr std::string_view kPrefix = "hodomex-fuzz-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::string pid = name.substr(kPrefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::filesystem::exists("/proc/" + pid, error)) continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

// A folder of this process's own, made on first use.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
            base = std::filesystem::temp_directory_path();
        }
        RemoveStaleScratchFolders(base);
        auto path = base / ("hodomex-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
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

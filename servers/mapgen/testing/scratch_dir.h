// Test helpers: scratch folders and files in the system's temporary folder,
// and running a program as a child process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hodomex {

// A fresh folder, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A name for a file that does not exist yet, unique to this process.
std::string TemporaryFileName(const std::string& stem);

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output
};

// Runs `argv` in `workingDir` with exactly `environment` ("NAME=value"),
// feeding `input` on standard input.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                      const std::string& input, const std::filesystem::path& workingDir);

}  // namespace hodomex

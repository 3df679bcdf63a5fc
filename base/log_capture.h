// LogCapture: points the error log at a scratch file for its lifetime and
// hands back the messages written meanwhile, without their line prefix.
// Tests use it to check messages word for word.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log.h"

namespace hodomex {

class LogCapture {
public:
    LogCapture() {
        std::string name = (std::filesystem::temp_directory_path() / "hodomex-log-XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd >= 0) close(fd);
        file_ = name;
        SetLogFile(LogKind::Error, String(file_));
    }
    ~LogCapture() {
        SetLogFile(LogKind::Error, "stderr");
        std::remove(file_.c_str());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each line after its prefix, which ends with the first "> ".
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) {
            const size_t end = line.find("> ");
            messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return messages;
    }
    void Clear() const { std::ofstream(file_, std::ios::trunc); }

private:
    std::string file_;
};

}  // namespace hodomex

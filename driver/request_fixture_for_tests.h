// RequestFixture: one CGI request for in-process tests of the driver. It
// sets the CGI environment, feeds a POST body on standard input, runs the
// test in a scratch working directory and captures standard output.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"

namespace hodomex {

class RequestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH"}) unsetenv(name);
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "hodomex-driver-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }

    void TearDown() override {
        RestoreStdin();
        for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH"}) unsetenv(name);
        ResetLogs();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    void Get(const char* query) {
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query, 1);
    }

    // Standard input reads `body` from here on; CONTENT_LENGTH is set when
    // given (null leaves it unset).
    void Post(const std::string& body, const char* contentLength, const char* method = "POST") {
        if (method) setenv("REQUEST_METHOD", method, 1);
        if (contentLength) setenv("CONTENT_LENGTH", contentLength, 1);
        const std::string file = (dir_ / "body").string();
        std::ofstream(file, std::ios::binary) << body;
        if (savedStdin_ < 0) savedStdin_ = dup(0);
        const int fd = open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        __fpurge(stdin);
        dup2(fd, 0);
        close(fd);
        clearerr(stdin);
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    std::filesystem::path dir_;

private:
    void RestoreStdin() {
        if (savedStdin_ < 0) return;
        __fpurge(stdin);
        dup2(savedStdin_, 0);
        close(savedStdin_);
        clearerr(stdin);
        savedStdin_ = -1;
    }

    std::filesystem::path previous_;
    int savedStdin_ = -1;
};

}  // namespace hodomex

// Copies of files kept between the requests of a long-lived process. A
// FastCGI responder reads the same INI files, dictionaries and templates
// for every request; with keeping on, FileBytes::Load (whole_file.h) takes
// a kept copy when the file is still the one copied, and else reads the
// file and keeps a copy of it. Off by default: a CGI reads each file once.
//
// A copy is used only while the file's device, inode, size, modification
// time and change time are all as they were when it was read, and a file is
// copied only when it last changed a while (two seconds) before it was read:
// any later change then gives it a change time that differs from the kept
// one, even one made within the file system's clock resolution, and even one
// that puts the modification time back (which itself sets the change time).
// At most kKeptFileCount files and kKeptBytes bytes are kept; others are
// read each time.
#pragma once

#include <cstddef>
#include <string_view>

namespace hodomex {

class FileBytes;

constexpr std::size_t kKeptFileCount = 256;
constexpr std::size_t kKeptBytes = 16 * 1024 * 1024;

// `settledMilliseconds`: how long before its reading a file must have last
// changed to be kept (tests shorten it).
void KeepFilesBetweenRequests(bool on, long settledMilliseconds = 2000);
bool KeepingFiles();
// Drops every kept copy (keeping stays as it was).
void DropKeptFiles();
std::size_t KeptFileCount();

// Fills `bytes` with the file at `path` from a kept copy, or reads it and
// keeps a copy when it may be kept. Answers what FileBytes::Load answers.
bool LoadKeptFile(const char* path, FileBytes& bytes);

}  // namespace hodomex

// UnixListenSocket: the listening Unix stream socket that a pool's
// responders accept on. The socket file appears only once it listens (it is
// bound under a passing name and renamed into place), so a script may take
// its existence as readiness. A socket file that nothing listens on any
// more (one left by a pool that was killed) is replaced; a live socket, or
// a file of another kind, is refused.
#pragma once

#include <string>
#include <sys/types.h>

namespace hodomex {

class UnixListenSocket {
public:
    UnixListenSocket() = default;
    ~UnixListenSocket() { Close(); }
    UnixListenSocket(const UnixListenSocket&) = delete;
    UnixListenSocket& operator=(const UnixListenSocket&) = delete;

    // False with `error` set when the path cannot be taken.
    bool Open(const std::string& path, std::string& error);
    // Closes the socket and removes its file, unless another file has
    // taken the path meanwhile.
    void Close();

    int Fd() const { return socket_; }

private:
    int socket_ = -1;
    std::string path_;
    ino_t inode_ = 0;
};

}  // namespace hodomex

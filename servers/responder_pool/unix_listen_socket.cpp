/*
 * Claims a Unix stream socket path by checking it first and then putting a ready socket there.
 * Open refuses a path that is too long or held by something else, binds and listens under a name
 * containing the process id, and renames that file over the target. Descriptor, path and inode are
 * stored together only on success, and Close uses them to remove just the file Open made.
 */
#include "servers/responder_pool/unix_listen_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hodomex {

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Something accepts connections at `path`.
bool Listened(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

std::string SystemError(const std::string& what) { return what + ": " + strerror(errno); }

}  // namespace

bool UnixListenSocket::Open(const std::string& path, std::string& error) {
    Close();
    sockaddr_un address;
    const std::string passing = path + ".new-" + std::to_string(getpid());
    sockaddr_un passingAddress;
    // The passing name is the longer one and so sets the real limit: with process id 12345 it adds
    // ten characters.
    if (!FillAddress(path, address) || !FillAddress(passing, passingAddress)) {
        error = "the socket path " + path + " is too long";
        return false;
    }
    struct stat existing;
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error = path + " exists and is not a socket";
            return false;
        }
        if (Listened(address)) {
            error = "another program listens on " + path;
            return false;
        }
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SystemError("socket");
        return false;
    }
    // A file left under this name would make bind fail, since bind never replaces an existing one.
    unlink(passing.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&passingAddress), sizeof passingAddress) != 0) {
        error = SystemError("cannot bind " + passing);
        close(fd);
        return false;
    }
    struct stat made;
    if (listen(fd, SOMAXCONN) != 0 || stat(passing.c_str(), &made) != 0 ||
        rename(passing.c_str(), path.c_str()) != 0) {
        // The message is built before unlink and close, which may overwrite errno.
        error = SystemError("cannot listen on " + path);
        unlink(passing.c_str());
        close(fd);
        return false;
    }
    socket_ = fd;
    path_ = path;
    // A rename keeps the inode, so the number read under the passing name identifies the file at
    // its final path.
    inode_ = made.st_ino;
    return true;
}

void UnixListenSocket::Close() {
    if (socket_ < 0) return;
    struct stat now;
    if (lstat(path_.c_str(), &now) == 0 && now.st_ino == inode_) unlink(path_.c_str());
    close(socket_);
    socket_ = -1;
}

}  // namespace hodomex

#include "servers/mapgen/draw_slots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include "base/log.h"

namespace hodomex {

namespace {

// Waiters poll: flock cannot wait for any one of several files. A short,
// jittered pause keeps a crowd of waiters from retrying in step.
constexpr int kMinPauseMs = 5;
constexpr int kMaxPauseMs = 25;

}  // namespace

std::string DrawSlotPath(const std::string& folder, int index) {
    std::string path = folder.empty() ? "." : folder;
    if (path.back() != '/') path += '/';
    return path + "draw-slot-" + std::to_string(index) + ".lock";
}

DrawSlot::~DrawSlot() { Release(); }

DrawSlot::DrawSlot(DrawSlot&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DrawSlot& DrawSlot::operator=(DrawSlot&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void DrawSlot::Release() {
    if (fd_ >= 0) close(fd_);  // closing drops the flock
    fd_ = -1;
}

SlotOutcome DrawSlot::Take(const std::string& folder, int count, std::chrono::milliseconds wait) {
    Release();
    if (count < 1) count = 1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::minstd_rand random(static_cast<unsigned>(getpid()));
    std::uniform_int_distribution<int> pause(kMinPauseMs, kMaxPauseMs);
    // Each process starts at a slot of its own, so that waiters do not all
    // try slot 0 first.
    const int first = static_cast<int>(getpid() % count);
    for (;;) {
        for (int i = 0; i < count; ++i) {
            const std::string path = DrawSlotPath(folder, (first + i) % count);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                LogError("map drawing: cannot open %s: %s", path.c_str(), strerror(errno));
                return SlotOutcome::Failed;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fd_ = fd;
                return SlotOutcome::Taken;
            }
            const int error = errno;
            close(fd);
            if (error != EWOULDBLOCK && error != EINTR) {
                LogError("map drawing: cannot lock %s: %s", path.c_str(), strerror(error));
                return SlotOutcome::Failed;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return SlotOutcome::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
}

}  // namespace hodomex

// A counting lock across processes: the image service's processes draw at
// most `count` maps at once. Each slot is a lock file in one folder; a
// drawer holds an exclusive flock on one of them while it draws. The kernel
// drops the lock when the holder exits, so a crashed drawer never keeps its
// slot.
#pragma once

#include <chrono>
#include <string>

namespace hodomex {

enum class SlotOutcome { Taken, Busy, Failed };

class DrawSlot {
public:
    DrawSlot() = default;
    ~DrawSlot();
    DrawSlot(DrawSlot&& other) noexcept;
    DrawSlot& operator=(DrawSlot&& other) noexcept;
    DrawSlot(const DrawSlot&) = delete;
    DrawSlot& operator=(const DrawSlot&) = delete;

    // Takes a free one of the slots "draw-slot-N.lock" (N from 0 to count
    // less one) in `folder`, waiting up to `wait` for one to come free.
    // Failed (logged) when a slot file cannot be opened.
    SlotOutcome Take(const std::string& folder, int count, std::chrono::milliseconds wait);

    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

// The lock file of slot `index`.
std::string DrawSlotPath(const std::string& folder, int index);

}  // namespace hodomex

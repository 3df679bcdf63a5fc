// The drawing slots hold across processes: children of the test take slots
// and keep them until told to let go.
#include "servers/mapgen/draw_slots.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

using std::chrono::milliseconds;

// A process that takes a slot, reports the outcome on a pipe and holds the
// slot until its other pipe is closed.
class SlotHolder {
public:
    SlotHolder(const std::string& folder, int count) {
        int report[2], release[2];
        if (pipe(report) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only this holder's pipe ends stay open, so that an earlier
            // holder's child sees its release when the test lets it go.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != report[1] && fd != release[0]) close(fd);
            }
            DrawSlot slot;
            const char outcome = static_cast<char>(slot.Take(folder, count, milliseconds(0)));
            if (write(report[1], &outcome, 1) != 1) _exit(2);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) {
            }
            _exit(0);
        }
        close(report[1]);
        close(release[0]);
        char outcome = -1;
        if (read(report[0], &outcome, 1) == 1) outcome_ = static_cast<SlotOutcome>(outcome);
        close(report[0]);
        release_ = release[1];
    }
    ~SlotHolder() { LetGo(); }

    SlotOutcome Outcome() const { return outcome_; }
    void LetGo() {
        if (release_ >= 0) close(release_);
        release_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    SlotOutcome outcome_ = SlotOutcome::Failed;
};

TEST(DrawSlots, AtMostCountProcessesHoldASlotAndAFreedSlotIsTaken) {
    ScratchDir scratch;
    const std::string folder = scratch.Path().string();
    SlotHolder first(folder, 2), second(folder, 2);
    ASSERT_EQ(first.Outcome(), SlotOutcome::Taken);
    ASSERT_EQ(second.Outcome(), SlotOutcome::Taken);
    // Both slots held: a third process waits its time out and is busy.
    SlotHolder third(folder, 2);
    EXPECT_EQ(third.Outcome(), SlotOutcome::Busy);
    DrawSlot mine;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mine.Take(folder, 2, milliseconds(150)), SlotOutcome::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));
    EXPECT_FALSE(mine.Held());

    // A slot that comes free while this one waits is taken.
    std::thread freer([&first] {
        std::this_thread::sleep_for(milliseconds(100));
        first.LetGo();
    });
    EXPECT_EQ(mine.Take(folder, 2, milliseconds(5000)), SlotOutcome::Taken);
    EXPECT_TRUE(mine.Held());
    freer.join();
    // Now this process holds it: another is busy until it is released.
    SlotHolder fourth(folder, 2);
    EXPECT_EQ(fourth.Outcome(), SlotOutcome::Busy);
    mine.Release();
    SlotHolder fifth(folder, 2);
    EXPECT_EQ(fifth.Outcome(), SlotOutcome::Taken);
}

TEST(DrawSlots, AFolderThatCannotHoldTheFilesFails) {
    ScratchDir scratch;
    DrawSlot slot;
    EXPECT_EQ(slot.Take((scratch.Path() / "missing").string(), 2, milliseconds(0)), SlotOutcome::Failed);
    EXPECT_FALSE(slot.Held());
}

}  // namespace
}  // namespace hodomex

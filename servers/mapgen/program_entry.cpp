#include "servers/mapgen/program_entry.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "base/kept_files.h"
#include "base/log.h"
#include "fastcgi/responder.h"

namespace hodomex {

namespace {

// Whole answers are written at once; an image is rarely larger.
constexpr std::size_t kAnswerBufferBytes = 65536;

// One request written; false when the process must end after it.
bool ServeOne(const std::function<HttpAnswer()>& answer) {
    bool outOfMemory = false;
    WriteCgiAnswer(GuardedAnswer(answer, outOfMemory));
    return !outOfMemory;
}

}  // namespace

HttpAnswer GuardedAnswer(const std::function<HttpAnswer()>& answer, bool& outOfMemory) {
    outOfMemory = false;
    try {
        return answer();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return ErrorAnswer(500, "Out of memory.");
    } catch (const std::exception& failure) {
        LogError("request failed: %s", failure.what());
    } catch (...) {
        LogError("request failed: unknown exception");
    }
    return ErrorAnswer(500, "The request could not be completed.");
}

int RunMapgenProgram(const std::function<HttpAnswer()>& answer) {
    if (!StartedAsFastCgiResponder()) return ServeOne(answer) ? 0 : 1;
    // Its INI file is read for every request; a kept copy serves while the
    // file stays the same (kept_files.h).
    KeepFilesBetweenRequests(true);
    return ServeFastCgiRequests(
        [&answer] {
            if (!ServeOne(answer)) {
                FinishFastCgiRequestInHand(1);
                std::_Exit(1);
            }
            ResetLogs();
            return 0;
        },
        kAnswerBufferBytes);
}

}  // namespace hodomex

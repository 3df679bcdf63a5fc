/*
 * Runs GuardedAnswer on a plain answer, a standard exception, a thrown number and a lack of
 * memory, and compares status, body, flag and log lines.
 */
#include "servers/mapgen/program_entry.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "base/log_capture.h"

namespace hodomex {
namespace {

TEST(GuardedAnswer, AFailedRequestGetsA500AndOnlyRunningOutOfMemoryEndsTheProcess) {
    struct Case {
        const char* name;
        std::function<HttpAnswer()> answer;
        int status;
        const char* body;
        bool outOfMemory;
        // Empty for the lack of memory too: std::bad_alloc has a handler of its own ahead of the
        // one for std::exception, and that handler logs nothing.
        std::vector<std::string> logged;
    } cases[] = {
        {"answered", [] { return ErrorAnswer(404, "No such map."); }, 404, "No such map.\n", false, {}},
        {"exception", []() -> HttpAnswer { throw std::out_of_range("tile 9"); }, 500,
         "The request could not be completed.\n", false, {"request failed: tile 9"}},
        {"not an exception", []() -> HttpAnswer { throw 7; }, 500, "The request could not be completed.\n", false,
         {"request failed: unknown exception"}},
        {"out of memory", []() -> HttpAnswer { throw std::bad_alloc(); }, 500, "Out of memory.\n", true, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Starts as the opposite of the expected value, so that a flag GuardedAnswer left unset
        // would fail the case.
        bool outOfMemory = !c.outOfMemory;
        const HttpAnswer answer = GuardedAnswer(c.answer, outOfMemory);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
        EXPECT_EQ(outOfMemory, c.outOfMemory) << c.name;
        EXPECT_EQ(log.Messages(), c.logged) << c.name;
    }
}

}  // namespace
}  // namespace hodomex

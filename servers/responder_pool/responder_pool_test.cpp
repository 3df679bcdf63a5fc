// The pool run as its own program in front of the floor's FastCGI
// responder, asked as a web server asks it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/floor_page.h"
#include "fastcgi/client.h"
#include "servers/responder_pool/pool_settings.h"
#include "servers/responder_pool/responder_pool.h"

namespace hodomex {
namespace {

using namespace std::chrono_literals;

// The body every answer is compared with, built with the explicit length rather than up to a
// terminator.
std::string FloorPage() {
    size_t length = 0;
    const char* page = FloorPageText(&length);
    return std::string(page, length);
}

// The responder's page for one GET request, or "" when the exchange failed.
std::string AskResponder(const std::string& socketPath, const std::string& query) {
    const FastCgiReply reply = ExchangeFastCgiRequest(socketPath, {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}},
                                                      "", 5000);
    // An incomplete reply becomes "", which differs from the floor page, so a caller can simply
    // ask again until the page matches.
    return reply.complete ? reply.output : "";
}

// Finds children by the parent pid in /proc/PID/stat. Entries without a readable stat file are
// skipped, among them processes that vanish during the scan. Zombies are left out, since a copy
// that died but is not yet reaped serves nobody.
std::set<pid_t> ChildrenOf(pid_t parent) {
    std::set<pid_t> children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold spaces and brackets.
        const size_t close = line.rfind(')');
        int ppid = 0;
        char state = 0;
        // The check for a bracket matters: the entry "." leads to /proc/stat, whose first line has
        // none.
        if (close != std::string::npos && sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == parent && state != 'Z') {
            children.insert(atoi(entry->d_name));
        }
    }
    closedir(proc);
    return children;
}

// Looks at the path itself without connecting, so a socket file that nobody listens on exists too.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Tries every 20 ms and once more at the end: a limit of 5000 ms allows 251 tries. Only the sleeps
// count towards the limit, so a slow condition makes the wait longer.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 5000ms) {
    for (auto waited = 0ms; waited < limit; waited += 20ms) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// Gives each test its own folder and at most one pool at a time. `pool_` holds the pid while the
// pool still has to be waited for, and 0 otherwise.
class ResponderPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/responder_pool_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        socket_ = folder_ + "/floor.socket";
    }
    void TearDown() override {
        // True only when a test left its pool unreaped, as after a failed assertion. SIGTERM comes
        // first so that the pool can end its own copies.
        if (pool_ > 0) {
            kill(pool_, SIGTERM);
            if (EndedWith() < 0) {
                kill(pool_, SIGKILL);
                waitpid(pool_, nullptr, 0);
            }
        }
        std::system(("rm -rf " + folder_).c_str());
    }

    // The pool program with these arguments after --socket.
    void StartPool(std::vector<std::string> arguments) {
        // The socket option goes in front because everything from the program's name on is passed
        // to the program.
        arguments.insert(arguments.begin(), {RESPONDER_POOL_PATH, "--socket", socket_});
        pool_ = fork();
        if (pool_ == 0) {
            std::vector<char*> argv;
            for (std::string& word : arguments) argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // _exit keeps the forked copy of the test program from running exit handlers or going
            // on with the tests.
            _exit(127);
        }
    }
    // The pool's exit status once it ended by itself within the limit, or -1.
    int EndedWith(std::chrono::milliseconds limit = 5000ms) {
        int status = 0;
        const bool ended = Eventually([&] { return waitpid(pool_, &status, WNOHANG) == pool_; }, limit);
        if (!ended) return -1;
        // The pid is reaped and may be reused, so TearDown must not signal it.
        pool_ = 0;
        // Death by a signal maps above the ordinary codes: SIGKILL, 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string folder_;
    std::string socket_;
    pid_t pool_ = 0;
};

TEST_F(ResponderPoolTest, AnswersThroughItsCopiesAndReplacesOneThatExits) {
    StartPool({"--processes", "3", FLOOR_RESPONDER_PATH});
    // A child counts from its fork, perhaps before it accepts; requests sent that early wait in
    // the queue of the listening socket.
    ASSERT_TRUE(Eventually([&] { return Exists(socket_) && ChildrenOf(pool_).size() == 3; }));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(AskResponder(socket_, "n=" + std::to_string(i)), FloorPage());

    const std::set<pid_t> before = ChildrenOf(pool_);
    const pid_t killed = *before.begin();
    // The replacement comes at once if the copy ran for the default delay of 1000 ms, otherwise
    // that much later; both fit in the 5 s limit.
    kill(killed, SIGKILL);
    EXPECT_TRUE(Eventually([&] {
        const std::set<pid_t> now = ChildrenOf(pool_);
        // The size alone could pass before the kill is noticed, so the old pid must be gone as
        // well.
        return now.size() == 3 && !now.count(killed);
    }));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(AskResponder(socket_, "after=" + std::to_string(i)), FloorPage());
}

TEST_F(ResponderPoolTest, StopEndsEveryCopyAndRemovesTheSocket) {
    StartPool({"--processes", "2", FLOOR_RESPONDER_PATH});
    ASSERT_TRUE(Eventually([&] { return Exists(socket_) && ChildrenOf(pool_).size() == 2; }));
    // Taken before the signal, since the copies can no longer be found through the pool once it
    // has ended.
    const std::set<pid_t> copies = ChildrenOf(pool_);
    kill(pool_, SIGTERM);
    EXPECT_EQ(EndedWith(), 0);
    // Signal 0 only tests whether the process exists. No waiting is needed, as the pool reaps its
    // copies before it exits.
    for (const pid_t copy : copies) EXPECT_NE(kill(copy, 0), 0) << "copy " << copy << " still runs";
    EXPECT_FALSE(Exists(socket_));
}

TEST_F(ResponderPoolTest, APoolKilledOutrightTakesItsCopiesWithIt) {
    StartPool({"--processes", "2", FLOOR_RESPONDER_PATH});
    ASSERT_TRUE(Eventually([&] { return Exists(socket_) && ChildrenOf(pool_).size() == 2; }));
    const std::set<pid_t> copies = ChildrenOf(pool_);
    // SIGKILL gives the pool no chance to run StopAll, so the copies depend on the parent-death
    // signal they asked for in Start.
    kill(pool_, SIGKILL);
    EXPECT_EQ(EndedWith(), 128 + SIGKILL);
    for (const pid_t copy : copies) {
        // This needs waiting: the copies end on their own after the pool, and a dead one still
        // answers signal 0 until its new parent reaps it.
        EXPECT_TRUE(Eventually([copy] { return kill(copy, 0) != 0; })) << "copy " << copy << " still runs";
    }
}

// What is found at the socket's path when the pool starts.
enum class Found { kStaleSocket, kLiveSocket, kFile };

TEST_F(ResponderPoolTest, TakesOnlyAPathThatNothingElseUses) {
    struct Case {
        const char* what;
        Found found;
        bool serves;
    };
    for (const Case& c : {Case{"a socket a killed pool left", Found::kStaleSocket, true},
                          Case{"a socket another program listens on", Found::kLiveSocket, false},
                          Case{"a plain file", Found::kFile, false}}) {
        SCOPED_TRACE(c.what);
        // The refused cases leave their file behind, and bind fails on a path that exists.
        unlink(socket_.c_str());
        int other = -1;
        if (c.found == Found::kFile) {
            std::ofstream(socket_) << "not a socket";
        } else {
            other = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The zeroed address and the spared last byte keep the path terminated.
            strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
            ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            if (c.found == Found::kLiveSocket) {
                ASSERT_EQ(listen(other, 4), 0);
            }
            if (c.found == Found::kStaleSocket) {
                // Closing a bound socket does not remove its file, which leaves the same state as
                // a killed pool.
                close(other);
                other = -1;
            }
        }
        StartPool({"--processes", "1", FLOOR_RESPONDER_PATH});
        if (c.serves) {
            // Asks repeatedly, because StartPool returns before the pool has opened its socket.
            EXPECT_TRUE(Eventually([&] { return AskResponder(socket_, "") == FloorPage(); }));
            kill(pool_, SIGTERM);
            EXPECT_EQ(EndedWith(), 0);
        } else {
            EXPECT_EQ(EndedWith(), 1);
            EXPECT_TRUE(Exists(socket_)) << "the other file was removed";
        }
        // Kept open until the pool has ended; closed earlier, the live socket would turn into a
        // stale one.
        if (other >= 0) close(other);
    }
}

// With a limit of 3 and a delay of 50 ms, a copy starts at about 0, 50 and 100 ms, and its third
// quick exit makes Run return 1.
TEST(ResponderPoolRunTest, EndsWhenTheProgramExitsAsItStarts) {
    char pattern[] = "/tmp/responder_pool_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string socketPath = std::string(pattern) + "/false.socket";
    const pid_t pool = fork();
    // Run changes the signal mask and waits for any child of its process, so it gets a process of
    // its own here.
    if (pool == 0) {
        PoolSettings settings;
        settings.socketPath = socketPath;
        settings.processes = 2;
        settings.command = {"false"};
        settings.restartDelay = 50ms;
        settings.quickExitLimit = 3;
        _exit(ResponderPool(std::move(settings)).Run());
    }
    int status = 0;
    const bool ended = Eventually([&] { return waitpid(pool, &status, WNOHANG) == pool; });
    if (!ended) {
        kill(pool, SIGKILL);
        waitpid(pool, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(Exists(socketPath));
    // rmdir removes only an empty folder, so it relies on the socket file being gone.
    rmdir(pattern);
}

TEST(PoolSettingsTest, ReadsTheCommandLine) {
    struct Case {
        std::vector<const char*> words;
        bool valid;
        int processes;
        std::vector<std::string> command;
    };
    // 0 and 257 lie just outside the accepted range, and "4x" has a valid start with a tail. Rows
    // that expect 4 processes check the default.
    const std::vector<Case> cases = {
        {{"--socket", "/s", "prog"}, true, 4, {"prog"}},
        {{"--socket", "/s", "--processes", "16", "--directory", "/d", "prog", "--flag", "x"}, true, 16,
         {"prog", "--flag", "x"}},
        {{"--socket", "/s", "--", "--prog"}, true, 4, {"--prog"}},
        {{"--socket", "/s"}, false, 0, {}},
        {{"prog"}, false, 0, {}},
        {{"--socket", "/s", "--processes", "0", "prog"}, false, 0, {}},
        {{"--socket", "/s", "--processes", "257", "prog"}, false, 0, {}},
        {{"--socket", "/s", "--processes", "4x", "prog"}, false, 0, {}},
        {{"--socket", "/s", "--threads", "4", "prog"}, false, 0, {}},
        {{"--socket", "/s", "--processes"}, false, 0, {}},
    };
    for (const Case& c : cases) {
        // Parsing starts at index 1, so the program's own name has to fill index 0.
        std::vector<const char*> argv = {"responder_pool"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        PoolSettings settings;
        std::string error;
        const bool valid = ParsePoolArguments(static_cast<int>(argv.size()), argv.data(), settings, error);
        SCOPED_TRACE(testing::PrintToString(c.words));
        ASSERT_EQ(valid, c.valid) << error;
        if (!valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(settings.socketPath, "/s");
        EXPECT_EQ(settings.processes, c.processes);
        EXPECT_EQ(settings.command, c.command);
    }
}

}  // namespace
}  // namespace hodomex

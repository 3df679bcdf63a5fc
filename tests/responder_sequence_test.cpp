// One FastCGI responder against the CGI: the demo site's pages on recorded
// route and search answers, its long mixed sequence of requests
// (bench/demo_site_requests.h) sent in a shuffled order, several times over,
// through one process. Each page must be the CGI's, byte for byte, whatever
// came before it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "bench/demo_site_requests.h"
#include "protocol/reserved_port_for_tests.h"
#include "cgi_run_for_tests.h"

namespace {

using namespace hodomex_e2e;
using namespace hodomex_demo_site;

// Where two pages part, with a little of each from there; empty when equal.
std::string Difference(const std::string& got, const std::string& wanted) {
    if (got == wanted) return "";
    size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    return "at byte " + std::to_string(at) + " of " + std::to_string(wanted.size()) + ": got \"" +
           got.substr(at, 120) + "\", the CGI wrote \"" + wanted.substr(at, 120) + "\"";
}

class ResponderSequence : public CgiProcess {
protected:
    void SetUp() override {
        CgiProcess::SetUp();
        ASSERT_TRUE(stubs_.Ready());
        fs::create_directories(dir_ / "log");
        Write("kxhodomex.ini", StubSiteIni(HODOMEX_SITE_DIR, dir_.string(), stubs_));
    }

    // The CGI's page of each request.
    std::vector<Response> CgiPages(const std::vector<Request>& requests) {
        std::vector<Response> pages;
        for (const Request& request : requests) {
            pages.push_back(RunCgi(dir_, request.environment, request.body));
            EXPECT_EQ(pages.back().exitCode, 0) << request.name;
        }
        return pages;
    }

    // Sends the requests, shuffled and four times over, through one
    // responder; each page must be the CGI's.
    void ExpectOneResponderWritesThem(const std::vector<Request>& requests, const std::vector<Response>& cgi) {
        std::vector<size_t> order;
        for (int round = 0; round < 4; ++round) {
            for (size_t i = 0; i < requests.size(); ++i) order.push_back(i);
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(25));
        std::string reason;
        auto responder = hodomex::ResponderProcess::Start(HODOMEX_PROGRAM, dir_.string(),
                                                          (dir_ / "seq.sock").string(), {},
                                                          (dir_ / "responder-stderr.txt").string(), reason);
        ASSERT_NE(responder, nullptr) << reason;
        std::string previous = "(first)";
        for (const size_t i : order) {
            const hodomex::FastCgiReply reply =
                hodomex::ExchangeFastCgiRequest(responder->SocketPath(), requests[i].environment, requests[i].body);
            ASSERT_TRUE(reply.complete) << requests[i].name << " after " << previous;
            EXPECT_EQ(reply.applicationStatus, 0) << requests[i].name;
            ASSERT_EQ(Difference(reply.output, cgi[i].output), "") << requests[i].name << " after " << previous;
            previous = requests[i].name;
        }
        EXPECT_TRUE(responder->Running());
        const int status = responder->Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // A port on 127.0.0.1 that nothing listens on (nor will while the
    // test runs: no other test is given it).
    static int ClosedPort() { return hodomex::ReserveTestPort(); }

    StubServers stubs_{HODOMEX_STUB_SERVERS};
};

TEST_F(ResponderSequence, EveryPageIsTheCgisWhateverCameBefore) {
    const std::vector<Request> requests = MixedRequests();
    const std::vector<Response> cgi = CgiPages(requests);
    // The pages the sequence is about: a trip page with its maps and POIs,
    // a download and the entry form.
    ASSERT_NE(cgi[3].output.find("Map of the whole route"), std::string::npos) << cgi[3].output.substr(0, 2000);
    ASSERT_NE(cgi[6].output.find("<gpx"), std::string::npos) << cgi[6].output.substr(0, 2000);
    ASSERT_NE(cgi[0].output.find("name=\"CITY_ORIGIN\""), std::string::npos);
    ExpectOneResponderWritesThem(requests, cgi);
}

// The same with the route and search servers down: every trip the
// sequence plans fails, with the page that tells so.
TEST_F(ResponderSequence, WithItsServersDownEveryPageIsTheCgisToo) {
    std::ifstream in(dir_ / "kxhodomex.ini");
    std::stringstream text;
    text << in.rdbuf();
    std::string ini = text.str();
    for (const int port : {stubs_.Port(0), stubs_.Port(1)}) {
        ini = Replaced(ini, "ServerPort = " + std::to_string(port), "ServerPort = " + std::to_string(ClosedPort()));
    }
    Write("kxhodomex.ini", ini);
    const std::vector<Request> requests = MixedRequests();
    const std::vector<Response> cgi = CgiPages(requests);
    ASSERT_NE(cgi[3].output.find("The route service is not available"), std::string::npos)
        << cgi[3].output.substr(0, 2000);
    ExpectOneResponderWritesThem(requests, cgi);
}

// A request that runs the responder out of memory gets the program's
// out-of-memory text and status 1, the responder ends with status 1, and
// the one started after it answers as the first did. A CGI's environment
// cannot carry such a request: a single variable is bounded far below.
TEST_F(ResponderSequence, OutOfMemoryEndsTheRequestWithItsTextAndThenTheResponder) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build reserves more address space than any bound leaves";
#endif
    const Request entry = hodomex_demo_site::Get("");
    const Response expected = RunCgi(dir_, entry.environment, entry.body);
    const std::string huge = "link=trip&A=" + std::string(48 << 20, 'x');
    std::string reason;
    auto responder = hodomex::ResponderProcess::Start(HODOMEX_PROGRAM, dir_.string(), (dir_ / "oom.sock").string(),
                                                      {}, (dir_ / "responder-stderr.txt").string(), reason,
                                                      size_t{160} << 20);
    ASSERT_NE(responder, nullptr) << reason;
    EXPECT_EQ(hodomex::ExchangeFastCgiRequest(responder->SocketPath(), entry.environment, "").output,
              expected.output);
    const hodomex::FastCgiReply reply = hodomex::ExchangeFastCgiRequest(
        responder->SocketPath(), {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", huge}}, "");
    EXPECT_TRUE(reply.complete);
    EXPECT_EQ(reply.applicationStatus, 1);
    EXPECT_EQ(reply.output, "***** Out of memory  ******\n");
    for (int i = 0; i < 100 && responder->Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(responder->Running());
    EXPECT_TRUE(WIFEXITED(responder->WaitStatus()) && WEXITSTATUS(responder->WaitStatus()) == 1)
        << responder->WaitStatus();

    responder.reset();
    responder = hodomex::ResponderProcess::Start(HODOMEX_PROGRAM, dir_.string(), (dir_ / "oom.sock").string(), {},
                                                 (dir_ / "responder-stderr.txt").string(), reason, size_t{160} << 20);
    ASSERT_NE(responder, nullptr) << reason;
    EXPECT_EQ(hodomex::ExchangeFastCgiRequest(responder->SocketPath(), entry.environment, "").output,
              expected.output);
}

}  // namespace

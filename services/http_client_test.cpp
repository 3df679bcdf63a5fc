#include "services/http_client.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/log_capture.h"
#include "services/http_server_for_tests.h"
#include "services/http_url.h"

namespace hodomex {
namespace {

TEST(SplitUrl, PartsOfEveryUrlForm) {
    struct Case {
        // Each row records its own source line, so a failure in the shared loop points to the row
        // that caused it.
        int line;
        const char* url;
        const char* host;
        int port;
        const char* path;
        const char* query;
    };
    // In the row with "keyhost:x" the port text has no leading digit, which gives 0 and not the
    // default 80. With "keyhost:81?a=1" the digits stop at the '?', so the port is 81 and the rest
    // of the text is dropped.
    const Case cases[] = {
        {__LINE__, "http://keyhost:10033/kxmapgend?a=1&b=2", "keyhost", 10033, "/kxmapgend", "a=1&b=2"},
        {__LINE__, "http://keyhost", "keyhost", 80, "/", ""},
        {__LINE__, "http://keyhost:8080", "keyhost", 8080, "/", ""},
        {__LINE__, "http://keyhost/a:b", "keyhost", 80, "/a:b", ""},
        {__LINE__, "http://keyhost:x/", "keyhost", 0, "/", ""},
        {__LINE__, "http://keyhost/p?q?r", "keyhost", 80, "/p", "q?r"},
        {__LINE__, "http://keyhost/?", "keyhost", 80, "/", ""},
        // Without a '/', a '?' stays in the host or port text.
        {__LINE__, "http://keyhost?a=1", "keyhost?a=1", 80, "/", ""},
        {__LINE__, "http://keyhost:81?a=1", "keyhost", 81, "/", ""},
        {__LINE__, "http://keyhost:99999999999/", "keyhost", 2147483647, "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.url);
        const HttpUrl parts = SplitUrl(c.url);
        EXPECT_EQ(parts.host.str(), c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path.str(), c.path);
        EXPECT_EQ(parts.query.str(), c.query);
    }
}

// The message of the CKXEnterpriseException that `action` throws.
template <typename Action>
std::string ThrownMessage(Action action) {
    // Another exception type passes through and fails the test by itself. The fixed text returned
    // when nothing is thrown can't equal an expected message.
    try {
        action();
    } catch (const CKXEnterpriseException& e) {
        return e.Message().str();
    }
    return "(nothing thrown)";
}

TEST(HttpClient, PostsTheQueryAndReadsStatusAndBody) {
    const std::string body(1200, 'b');
    TestHttpServer server("HTTP/1.1 404 Not Found\r\nServer: test\r\n\r\n" + body);
    HttpClient client(server.Url("/kxmapgend?a=1&b=2"));
    EXPECT_EQ(client.Execute(), 404);
    EXPECT_TRUE(client.IsConnected());

    // Blocks of 511 bytes until the last, shorter piece, then the end.
    char buffer[512];
    // 1200 bytes split into 511 + 511 + 178. The exact sizes rely on the stream filling a block
    // until it is full or the peer closes, however the bytes arrive.
    EXPECT_EQ(client.ReadBlock(buffer, 511), 511);
    EXPECT_EQ(client.ReadBlock(buffer, 511), 511);
    EXPECT_EQ(client.ReadBlock(buffer, 511), 178);
    // The read that answers 0 also disconnects, so one more read throws instead of answering 0
    // again.
    EXPECT_EQ(client.ReadBlock(buffer, 511), 0);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(ThrownMessage([&] { client.ReadBlock(buffer, 511); }), "Not connected to HTTP server.");

    // Fatal on a mismatch, because the next check indexes the first request.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              "POST /kxmapgend HTTP/1.0\r\n"
              "Content-Length: 7\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "\r\n"
              "a=1&b=2");
}

TEST(HttpClient, GetsAPathWithoutQueryAndAppendsTheWholeBody) {
    TestHttpServer server("HTTP/1.0 200 OK\r\n\r\nfirst line\nsecond line\n");
    HttpClient client(server.Url("/keys"));
    EXPECT_EQ(client.Execute(), 200);
    // The text starts non-empty to show that ReadBody appends and does not overwrite.
    String text = "kept:";
    EXPECT_EQ(client.ReadBody(text), 0);
    EXPECT_EQ(text.str(), "kept:first line\nsecond line\n");
    EXPECT_EQ(server.Requests().at(0), "GET /keys HTTP/1.0\r\n\r\n");
}

TEST(HttpClient, AHeaderEndingAcrossTheReadAheadLeavesTheBodyWhole) {
    // The header is looked through in the read-ahead, whose end its blank
    // line crosses for some of these lengths.
    for (const size_t filler : {4060u, 4067u, 4068u, 4069u, 4070u, 4071u, 9000u}) {
        SCOPED_TRACE(filler);
        TestHttpServer server("HTTP/1.0 201 Created\r\nX: " + std::string(filler, 'h') + "\r\n\r\n\r\nbody");
        HttpClient client(server.Url("/keys"));
        EXPECT_EQ(client.Execute(), 201);
        String text;
        client.ReadBody(text);
        EXPECT_EQ(text.str(), "\r\nbody");
    }
}

TEST(HttpClient, StatusOfShortStatusLines) {
    // "HTTP/1.0 302" has no second blank, so the digits run to the end of the line. Without any
    // blank, or with "OK" where the digits belong, the status is 0 and Execute still succeeds.
    const struct {
        const char* reply;
        int status;
    } cases[] = {{"HTTP/1.0 302\r\n\r\n", 302}, {"HTTP/1.0\r\n\r\n", 0}, {"HTTP/1.0 OK\r\n\r\n", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        TestHttpServer server(c.reply);
        HttpClient client(server.Url());
        EXPECT_EQ(client.Execute(), c.status);
    }
}

TEST(HttpClient, ABodyEndsWithTheConnectionOrAtItsBound) {
    {
        // Cut short: whatever arrived before the close is the body.
        TestHttpServer server("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
        HttpClient client(server.Url());
        client.Execute();
        String text;
        client.ReadBody(text);
        EXPECT_EQ(text.str(), "only part");
    }
    {
        // The bound is 4194304 bytes: 8208 blocks of 511 give 4194288, so ReadBlock asks for just
        // 16 in the last one. The next call wants 0 bytes, disconnects and ends the body, leaving
        // the extra 4096 unread.
        TestHttpServer server("HTTP/1.0 200 OK\r\n\r\n" + std::string(HttpClient::kMaxBodyBytes + 4096, 'z'));
        HttpClient client(server.Url());
        client.Execute();
        String text;
        client.ReadBody(text);
        EXPECT_EQ(text.Length(), HttpClient::kMaxBodyBytes);
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST(HttpClient, ZeroBytesEndWhatABlockAppends) {
    // The explicit length keeps the zero byte in the reply: 19 bytes of header and 5 of body.
    // Without it the string would end after "ab".
    TestHttpServer server(std::string("HTTP/1.0 200 OK\r\n\r\nab\0cd", 24));
    HttpClient client(server.Url());
    client.Execute();
    String text;
    client.ReadBody(text);
    EXPECT_EQ(text.str(), "ab");
}

TEST(HttpClient, MalformedRepliesAreNotValidHeaders) {
    // The first five bytes must be exactly "HTTP/", in capitals. The last reply has no blank line
    // within 65536 bytes, so the header loop gives up at its limit.
    const std::string cases[] = {
        "<html>hello</html>",
        "HTTP",  // fewer than five bytes, then the close
        "",      // closed without a word
        "http/1.0 200 OK\r\n\r\n",
        "HTTP/1.0 200 OK\r\nServer: test\r\n",  // no blank line before the close
        "HTTP/1.0 200 OK\r\n" + std::string(HttpClient::kMaxHeaderBytes + 10, 'x'),
    };
    for (const std::string& reply : cases) {
        SCOPED_TRACE(reply.substr(0, 40));
        TestHttpServer server(reply);
        HttpClient client(server.Url());
        EXPECT_EQ(ThrownMessage([&] { client.Execute(); }), "Server did not respond with a valid HTTP header.");
        // Execute marks the client connected before it reads the header, so its catch block has to
        // undo that.
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST(HttpClient, UrlsOtherThanHttpAreRefusedBeforeConnecting) {
    for (const char* url : {"HTTP://keyhost/", "ftp://keyhost/", "", "https://keyhost/"}) {
        SCOPED_TRACE(url);
        HttpClient client(url);
        EXPECT_EQ(ThrownMessage([&] { client.Execute(); }), "The URL must use the HTTP protocol.");
    }
}

TEST(HttpClient, ConnectFailuresNameHostAndPort) {
    LogCapture log;
    const int port = TestHttpServer::UnusedPort();
    HttpClient refused("http://127.0.0.1:" + std::to_string(port) + "/kxmapgend?x=1");
    EXPECT_EQ(ThrownMessage([&] { refused.Execute(); }), "Unable to connect to 127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(refused.IsConnected());

    // ".invalid" is a reserved top-level domain that does not resolve. The port text "x" becomes
    // 0, which the message shows.
    HttpClient unnamed("http://no-such-host.invalid:x/");
    EXPECT_EQ(ThrownMessage([&] { unnamed.Execute(); }), "Unable to connect to no-such-host.invalid:0");

    // Comparing the whole log proves one line per failure, in order, with nothing added by the
    // client itself.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Can't connect to server: 127.0.0.1, " + std::to_string(port),
                                  "Failed to get IP address for host: no-such-host.invalid",
                              }));
}

TEST(HttpClient, ASecondExecuteWhileConnectedFails) {
    TestHttpServer server("HTTP/1.0 200 OK\r\n\r\nbody");
    HttpClient client(server.Url());
    client.Execute();
    // The body is still unread, so the client counts as connected. The message uses the host and
    // port that the first Execute stored.
    EXPECT_EQ(ThrownMessage([&] { client.Execute(); }), "Already connected to 127.0.0.1:" + std::to_string(server.Port()));
}

TEST(HttpClient, NegativeTimeoutIsOutOfRange) {
    HttpClient client("http://keyhost/");
    // ThrownMessage can't serve here, since it catches CKXEnterpriseException and this is a
    // std::out_of_range.
    try {
        client.SetTimeout(-1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid socket timeout value: -1");
    }
    // The range check comes before the assignment, so a refused value leaves the old time-out in
    // place.
    EXPECT_EQ(client.GetTimeout(), HttpClient::kDefaultTimeout);
    client.SetTimeout(0);
    EXPECT_EQ(client.GetTimeout(), 0);
}

// Silence costs the one-second time-out of each case.
TEST(HttpClient, SilenceTimesOutInTheHeaderAndInTheBody) {
    LogCapture log;
    {
        // Held by pointer so that the server can be destroyed while the client lives on; that
        // closes the port for the second Execute.
        auto server = std::make_unique<TestHttpServer>("", TestHttpServer::Answer::Silent);
        const std::string url = server->Url();
        HttpClient client(url);
        client.SetTimeout(1);
        EXPECT_EQ(ThrownMessage([&] { client.Execute(); }), "Socket connection with server timed out.");
        EXPECT_FALSE(client.IsConnected());
        // The stream still remembers the time-out when the next connect fails.
        server.reset();
        EXPECT_EQ(ThrownMessage([&] { client.Execute(); }), "Server connection timed out.");
    }
    {
        // The block that is cut by the time-out is lost; the blocks before it stay.
        TestHttpServer server("HTTP/1.0 200 OK\r\n\r\n" + std::string(600, 'p'), TestHttpServer::Answer::Reply,
                              TestHttpServer::Answer::Silent);
        HttpClient client(server.Url());
        client.SetTimeout(1);
        EXPECT_EQ(client.Execute(), 200);
        String text;
        EXPECT_EQ(ThrownMessage([&] { client.ReadBody(text); }),
                  "Socket connection with server timed out during read operation.");
        // 600 bytes make one full block of 511, appended before the exception, and 89 that wait in
        // vain for the rest.
        EXPECT_EQ(text.str(), std::string(511, 'p'));
        EXPECT_FALSE(client.IsConnected());
    }
    const std::vector<std::string> messages = log.Messages();
    // The header time-out logs first and the body time-out last, with the failed connect between
    // them. The size check also guards front() and back().
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), "error reading.");
    EXPECT_EQ(messages.back(), "error reading.");
}

}  // namespace
}  // namespace hodomex

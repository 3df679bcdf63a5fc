/*
 * Checks the stream against real servers on the loopback address: failed connects, read-ahead,
 * time-outs, a peer that closes early, large blocks and reconnecting. Each server runs a handler
 * on its end of the connection while the test drives the client end. Most tests set a receive
 * time-out first, so a fault shows up as a failure and not as a hang.
 */
#include "protocol/socket_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "base/log_capture.h"
#include "protocol/loopback_server_for_tests.h"

namespace hodomex {
namespace {

using Messages = std::vector<std::string>;

TEST(SocketStream, ConnectFailureNamesHostAndPort) {
    LogCapture log;
    SocketStream stream;
    const uint16_t port = LoopbackServer::ClosedPort();
    EXPECT_EQ(stream.OpenHost("127.0.0.1", port), 1);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(log.Messages(), Messages{"Can't connect to server: 127.0.0.1, " + std::to_string(port)});
    // The bounded connect of a stream with a time-out reports the same way.
    log.Clear();
    stream.SetReceiveTimeout(2);
    EXPECT_EQ(stream.OpenHost("127.0.0.1", port), 1);
    EXPECT_EQ(log.Messages(), Messages{"Can't connect to server: 127.0.0.1, " + std::to_string(port)});
}

TEST(SocketStream, SmallBufferedReadKeepsWhatElseArrived) {
    LoopbackServer server([](SocketStream& peer) {
        const std::string data = std::string(10, 'a') + std::string(20, 'b');
        peer.Write(data.data(), 30);
    });
    SocketStream stream;
    stream.SetReceiveTimeout(10);
    ASSERT_EQ(stream.OpenHost("127.0.0.1", server.Port()), 0);
    // Let all 30 bytes arrive, so one receive takes them together.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ScopedBuffering buffering(stream);
    char buffer[20];
    ASSERT_EQ(stream.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), std::string(10, 'a'));
    char rest[20];
    // Of the 30 bytes, 10 were handed out and 20 wait in the stream's buffer. Peek asks the
    // socket, and 0 rather than a wait means that the peer has already closed.
    EXPECT_EQ(stream.Peek(rest, 20), 0) << "nothing is left in the socket: the 20 bytes were read ahead";
    ASSERT_EQ(stream.Read(buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 20), std::string(20, 'b'));
}

TEST(SocketStream, SilentServerTimesOut) {
    LoopbackServer server([](SocketStream& peer) {
        char c;
        peer.Read(&c, 1);  // waits until the client gives up and closes
    });
    LogCapture log;
    SocketStream stream;
    stream.SetReceiveTimeout(1);
    ASSERT_EQ(stream.OpenHost("127.0.0.1", server.Port()), 0);
    char buffer[4];
    // Cleared so that ETIMEDOUT below can only come from this receive.
    errno = 0;
    EXPECT_EQ(stream.Receive(buffer, 4), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_TRUE(stream.TimedOut());
    // Receive reports the time-out as -1 and logs nothing. Read turns the same failure into 0 and
    // logs it, which accounts for the single message.
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_TRUE(stream.TimedOut());
    EXPECT_EQ(log.Messages(), Messages{"error reading."});
    stream.CloseStream();
}

TEST(SocketStream, PeerClosingEndsTheReadWithoutAMessage) {
    LoopbackServer server([](SocketStream& peer) { peer.Write("abc", 3); });
    LogCapture log;
    SocketStream stream;
    stream.SetReceiveTimeout(10);
    ASSERT_EQ(stream.OpenHost("127.0.0.1", server.Port()), 0);
    char buffer[8];
    // Three of the eight bytes arrive before the end of data. By default a short read counts as
    // failed and answers 0; with SetEndOfDataFails(false) the same read answers 3.
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_FALSE(stream.TimedOut());
    EXPECT_TRUE(log.Messages().empty());

    LoopbackServer second([](SocketStream& peer) { peer.Write("abc", 3); });
    // The stream is still open from the first server, so this also covers opening over an existing
    // connection.
    ASSERT_EQ(stream.OpenHost("127.0.0.1", second.Port()), 0);
    stream.SetEndOfDataFails(false);
    EXPECT_EQ(stream.Read(buffer, 8), 3);
}

TEST(SocketStream, BufferedRecordLeavesInOneSendAndLargeReadsArriveWhole) {
    std::string received;
    {
        LoopbackServer server([&received](SocketStream& peer) {
            std::vector<char> block(10000);
            if (peer.Read(block.data(), 10000) == 10000) received.assign(block.data(), block.size());
            peer.Write(block.data(), 10000);
        });
        SocketStream stream;
        stream.SetReceiveTimeout(10);
        ASSERT_EQ(stream.OpenHost("127.0.0.1", server.Port()), 0);
        std::string block(10000, 'z');
        // A different last byte shows that the end of the block came through, not just the right
        // number of bytes.
        block[9999] = 'e';
        {
            ScopedBuffering buffering(stream);
            EXPECT_EQ(stream.Write(block.data(), 10000), 10000);
        }
        std::vector<char> echo(10000);
        ASSERT_EQ(stream.Read(echo.data(), 10000), 10000);
        EXPECT_EQ(echo[9999], 'e');
    }
    // Checked after the inner scope has destroyed the server, because its handler is what fills
    // the string.
    EXPECT_EQ(received.size(), 10000u);
}

TEST(SocketStream, CloseForgetsThePeerAndCanConnectAgain) {
    // Two connections are expected: one by name and, after closing, one by address.
    LoopbackServer server([](SocketStream&) {}, 2);
    SocketStream stream;
    ASSERT_EQ(stream.OpenHost("127.0.0.1", server.Port()), 0);
    EXPECT_EQ(stream.CloseStream(), 0);
    EXPECT_FALSE(stream.IsOpen());
    char c;
    EXPECT_EQ(stream.Receive(&c, 1), 0);
    EXPECT_EQ(stream.OpenAddress(0x7f000001, server.Port()), 0);
}

}  // namespace
}  // namespace hodomex

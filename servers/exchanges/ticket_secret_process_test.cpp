// The broker's ticket secret never leaves the daemons that share it: a
// broker and a back-end that requires signed tickets run as processes with a
// known secret, serve good, unsigned, forged and garbage exchanges, and
// neither their logs nor any byte they answer holds the secret. An unusable
// secret file stops the daemon with a message that names the file only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <string>

#include "base/configured_program.h"
#include "base/memory_stream.h"
#include "protocol/request.h"
#include "protocol/search_client.h"
#include "protocol/server_link.h"
#include "protocol/ticket.h"
#include "protocol/trovanel.h"
#include "servers/exchanges/daemon_process_for_tests.h"
#include "servers/exchanges/lakeside_inn_for_tests.h"

namespace hodomex {
namespace {

const std::string kSecret = "Kn0wnTicketSecret-7f3a9c5e-hostile";

// Sends the bytes on a fresh connection, then collects all the daemon answers
// until it closes (or stays quiet for two seconds).
std::string RawExchange(uint16_t port, const std::string& bytes) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        shutdown(s, SHUT_WR);
        char buffer[4096];
        for (;;) {
            pollfd wait{s, POLLIN, 0};
            if (poll(&wait, 1, 2000) != 1) break;
            const ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    close(s);
    return answer;
}

bool HoldsSecret(const std::string& text) {
    // The whole secret, or a telling piece of it.
    return text.find(kSecret) != std::string::npos || text.find(kSecret.substr(0, 12)) != std::string::npos ||
           text.find(kSecret.substr(kSecret.size() - 12)) != std::string::npos;
}

TEST(TicketSecret, NeverLoggedNorAnswered) {
    Scratch scratch;
    std::string error;
    ASSERT_TRUE(SaveLakesideInnData(scratch.Path("route.data"), error)) << error;
    const std::string secretFile = scratch.Write("ticket.secret", kSecret + "\n");
    const std::string tickets = "[TICKETS]\nRequireTicket = 1\nTicketSecretFile = " + secretFile + "\n";

    const uint16_t searchPort = FreePort();
    const std::string searchIni = scratch.Write(
        "searchd.ini", "[SEARCH]\nDataFile = " + scratch.Path("route.data") + "\n[DAEMON]\nThreads = 2\n" + tickets);
    DaemonProcess searchd(SEARCHD_PATH, {"--config", searchIni, "--port", std::to_string(searchPort)},
                          scratch.Path("searchd.log"));
    ASSERT_TRUE(searchd.WaitListening(searchPort)) << ReadAll(scratch.Path("searchd.log"));

    const uint16_t brokerPort = FreePort();
    const std::string brokerIni = scratch.Write(
        "brokerd.ini", "[BROKER]\nPool1 = SEARCH_POOL\n[SEARCH_POOL]\nBrokerPort = " + std::to_string(brokerPort) +
                           "\nBackend1 = 127.0.0.1:" + std::to_string(searchPort) +
                           "\n[TICKETS]\nTicketSecretFile = " + secretFile + "\n");
    DaemonProcess brokerd(BROKERD_PATH, {"--config", brokerIni}, scratch.Path("brokerd.log"));
    ASSERT_TRUE(brokerd.WaitListening(brokerPort)) << ReadAll(scratch.Path("brokerd.log"));

    std::string answers;
    const auto search = [&](bool throughBroker) {
        ConfiguredProgram configuration;
        if (throughBroker) {
            configuration.SetInt("UseBroker", 1, "MAPD_CLIENT");
            configuration.SetString("BrokerIPName", "127.0.0.1", "MAPD_CLIENT");
            configuration.SetInt("BrokerPort", brokerPort, "MAPD_CLIENT");
        } else {
            configuration.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
            configuration.SetInt("ServerPort", searchPort, "MAPD_CLIENT");
        }
        ServerLink link(configuration);
        link.SetSectionName("MAPD_CLIENT");
        EXPECT_EQ(link.Init(), 0);
        link.SetReceiveTimeout(5);
        SearchClient client;
        client.SetServerLink(&link);
        AskForLodgingNearTheInn(client);
        const int result = client.SendRequest(SearchClient::kSearchRequestCode, 8);
        answers += client.GetResultText().str() + "\n";
        for (int i = 0; i < client.GetResultPlaces().Count(); ++i) answers += client.GetResultPlaces().At(i)->name.str();
        answers += Encode(link.GetTicket());
        return result;
    };
    // A signed ticket from the broker is admitted; an unsigned one is not.
    EXPECT_EQ(search(true), 0) << answers;
    EXPECT_NE(answers.find("Lakeside Inn"), std::string::npos) << answers;
    EXPECT_NE(search(false), 0);

    // A forged ticket, a bare ticket request and garbage.
    Ticket forged;
    forged.number = static_cast<int32_t>(time(nullptr) + 30);
    forged.word2 = 0x12345678;
    forged.word3 = 0x9abcdef0;
    forged.host = "127.0.0.1";
    forged.port = searchPort;
    SearchClient body;
    body.SetSearchPosition(LatLng(41.94, -85.63));
    answers += RawExchange(searchPort, Encode(Request(10, 8)) + Encode(forged) + Encode(body));
    answers += RawExchange(searchPort, std::string(200, '\x55'));
    answers += RawExchange(brokerPort, Encode(Request(ServerLink::kTicketRequestCode, 0)));
    answers += RawExchange(brokerPort, std::string(200, '\xaa'));

    EXPECT_EQ(brokerd.Terminate(), 0);
    EXPECT_EQ(searchd.Terminate(), 0);
    const std::string searchLog = ReadAll(scratch.Path("searchd.log"));
    const std::string brokerLog = ReadAll(scratch.Path("brokerd.log"));
    // The refusals were logged, so the logs did see the tickets.
    EXPECT_NE(searchLog.find("ticket"), std::string::npos) << searchLog;
    EXPECT_FALSE(HoldsSecret(searchLog)) << searchLog;
    EXPECT_FALSE(HoldsSecret(answers)) << answers;
    EXPECT_FALSE(HoldsSecret(brokerLog)) << brokerLog;
}

TEST(TicketSecret, AnUnusableSecretFileIsNamedButNotShown) {
    Scratch scratch;
    const std::string shortSecret = "tooShort-Kn0wn";  // fewer than 16 bytes
    const std::string secretFile = scratch.Write("short.secret", shortSecret);
    const std::string ini = scratch.Write(
        "brokerd.ini", "[BROKER]\nPool1 = P\n[P]\nBrokerPort = " + std::to_string(FreePort()) +
                           "\nBackend1 = 127.0.0.1:1\n[TICKETS]\nTicketSecretFile = " + secretFile + "\n");
    DaemonProcess brokerd(BROKERD_PATH, {"--config", ini}, scratch.Path("log"));
    EXPECT_EQ(brokerd.WaitExit(), 1);
    const std::string log = ReadAll(scratch.Path("log"));
    EXPECT_NE(log.find(secretFile), std::string::npos) << log;
    EXPECT_EQ(log.find(shortSecret), std::string::npos) << log;

    // Nor is a secret given on the command line, which is refused.
    DaemonProcess fromLine(BROKERD_PATH, {"--config", ini, "--set", "TICKETS:TicketSecret=" + kSecret},
                           scratch.Path("line.log"));
    EXPECT_EQ(fromLine.WaitExit(), 2);
    const std::string lineLog = ReadAll(scratch.Path("line.log"));
    EXPECT_FALSE(HoldsSecret(lineLog)) << lineLog;
}

}  // namespace
}  // namespace hodomex

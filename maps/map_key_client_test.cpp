/*
 * Runs the key client against a local test server with canned replies and checks which texts go
 * direct, what is posted and which results receive keys. The first fixture has a client of its own
 * and points it at the server directly. FetchTest works one level up, through the process-wide
 * client, the URL settings and the registry, and looks at the mapUrl and linkKey that a fetch
 * leaves in each request. It resets the shared client and settings before and after its tests, so
 * nothing carries over.
 */
#include "maps/map_key_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_capture.h"
#include "base/url_encode.h"
#include "maps/map_gen_request.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "maps/scramble.h"
#include "services/enterprise_exception.h"
#include "services/http_server_for_tests.h"

namespace hodomex {
namespace {

// No Content-Length is given; in HTTP/1.0 the body then ends when the connection closes.
std::string Reply(const std::string& body) { return "HTTP/1.0 200 OK\r\n\r\n" + body; }

// The POST body that the server received, or "" when no request came.
std::string PostedQuery(const TestHttpServer& server) {
    const auto requests = server.Requests();
    if (requests.empty()) return "";
    const size_t body = requests.back().find("\r\n\r\n");
    return requests.back().substr(body + 4);
}

struct KeyClientFixture : ::testing::Test {
    KeyClientFixture() { client.SetMaxUrlLength(1500); }

    void PointAt(int port) { client.SetKeyServer("127.0.0.1", port); }

    std::vector<std::string> Results() const {
        std::vector<std::string> results;
        for (int i = 0; i < client.RequestCount(); ++i) {
            // The prefix lets one string comparison cover both IsKey and ResultAt.
            results.push_back((client.IsKey(i) ? "key " : "") + client.ResultAt(i).str());
        }
        return results;
    }

    CKXMapKeyClient client;
};

TEST_F(KeyClientFixture, ShortTextsGoDirectWithoutAnExchange) {
    // Nothing listens there: an exchange would throw.
    PointAt(TestHttpServer::UnusedPort());
    client.AddRequest("KXMap:1,2;KXClientID:3");
    client.AddRequest(std::string(750, ';'));  // half the limit: direct whatever it encodes to
    // Length 0 goes direct, so an empty result does not by itself mean a missing key.
    client.AddRequest("");
    EXPECT_TRUE(client.RunExchange());
    EXPECT_EQ(Results(), (std::vector<std::string>{"KXMap:1,2;KXClientID:3", std::string(750, ';'), ""}));
    EXPECT_FALSE(client.IsKey(-1));
    EXPECT_FALSE(client.IsKey(3));
    EXPECT_EQ(client.ResultAt(3).str(), "");
}

TEST_F(KeyClientFixture, TheLimitDecidesBetweenDirectAndKey) {
    // Letters scramble to letters and digits, which encoding keeps; commas
    // scramble to punctuation that mostly encodes to three bytes.
    const struct {
        int line;
        std::string text;
        bool direct;
    } cases[] = {
        {__LINE__, std::string(750, ','), true},
        {__LINE__, std::string(751, 'a'), true},
        {__LINE__, std::string(1500, 'a'), true},
        {__LINE__, std::string(751, ','), false},
        {__LINE__, std::string(1501, 'a'), false},
    };
    TestHttpServer server(Reply("SUCCESS\nKXReturnMapKey1,K1;\n"));
    PointAt(server.Port());
    // In numbers: 750 passes because 2 * 750 is 1500; 751 letters fail that test but still encode
    // to 751, and 1500 letters just fit. 751 commas grow past 1500 when encoded, and 1501 letters
    // are too long before encoding.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        client.Reset();
        client.AddRequest(c.text);
        client.RunExchange();
        EXPECT_EQ(client.IsKey(0), !c.direct);
        EXPECT_EQ(client.ResultAt(0).str(), c.direct ? c.text : "K1");
    }
    // Only the last two rows need a key; the direct ones do not reach the server.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(KeyClientFixture, KeyRequestsAreNumberedAmongThemselvesAndGetKeysInReplyOrder) {
    // The server's echo numbers are not read: keys go in the order they stand.
    TestHttpServer server(Reply("Status: SUCCESS\r\nKXReturnMapKey9,first;\nKXReturnMapKey1,second;\n"));
    PointAt(server.Port());
    const std::string longText = "KXMap:a=b&c=d;" + std::string(1600, 'x');
    client.AddRequest("short");
    client.AddRequest(longText);
    client.AddRequest(longText + "2");
    client.RunExchange();

    const std::string sent = "KXMap:a_kxep_b_kxmp_c_kxep_d;" + std::string(1600, 'x');
    // The direct text takes no number, so the second and third requests are posted as 1 and 2. The
    // trailing 2 tells the otherwise equal texts apart.
    EXPECT_EQ(PostedQuery(server), "KXMapKeyRequest1=" + sent + "&KXMapKeyRequest2=" + sent + "2");
    EXPECT_EQ(server.Requests().at(0).rfind("POST /kxmapgend HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(Results(), (std::vector<std::string>{"short", "key first", "key second"}));
}

TEST_F(KeyClientFixture, RepliesThatLackKeys) {
    const struct {
        int line;
        std::string reply;
        std::vector<std::string> results;
    } cases[] = {
        {__LINE__, Reply("FAILED\nKXReturnMapKey1,k1;\n"), {"direct", "", ""}},
        {__LINE__, Reply("SUCCESS"), {"direct", "", ""}},
        {__LINE__, Reply("SUCCESS\n"), {"direct", "", ""}},
        {__LINE__, Reply("success\nKXReturnMapKey1,k1;\n"), {"direct", "key k1", ""}},
        // Pieces without a key part are skipped; text after a second comma is not the key.
        {__LINE__, Reply("SUCCESS\nKXReturnMapKeyjunk\nKXReturnMapKey1,,x;KXReturnMapKey2,k2,more;\n"),
         {"direct", "key k2", ""}},
        // Surplus keys are dropped.
        {__LINE__, Reply("SUCCESS\nKXReturnMapKey1,a;KXReturnMapKey2,b;KXReturnMapKey3,c;"),
         {"direct", "key a", "key b"}},
        // Any status: only the body is read.
        {__LINE__, "HTTP/1.0 500 Oops\r\n\r\nSUCCESS\nKXReturnMapKey1,a;KXReturnMapKey2,b;", {"direct", "key a", "key b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        TestHttpServer server(c.reply);
        PointAt(server.Port());
        client.Reset();
        client.AddRequest("direct");
        // Both long texts exceed the limit, so slots 1 and 2 wait for keys, while slot 0 is direct
        // in each row whatever the reply says.
        client.AddRequest(std::string(1501, 'a'));
        client.AddRequest(std::string(1502, 'a'));
        client.RunExchange();
        EXPECT_EQ(Results(), c.results);
    }
}

TEST_F(KeyClientFixture, AnHttpFailureTravelsOut) {
    LogCapture log;
    const int port = TestHttpServer::UnusedPort();
    PointAt(port);
    client.AddRequest(std::string(1501, 'a'));
    try {
        client.RunExchange();
        FAIL() << "no exception";
    } catch (const CKXEnterpriseException& e) {
        EXPECT_EQ(e.Message().str(), "Unable to connect to 127.0.0.1:" + std::to_string(port));
    }
    // The results were sized before the exchange, so index 0 exists and its slot is simply empty.
    EXPECT_FALSE(client.IsKey(0));
    EXPECT_EQ(client.ResultAt(0).str(), "");
}

TEST(MapKeyClient, TheProcessWideClientResets) {
    CKXMapKeyClient& client = GetMapKeyClient();
    client.SetKeyServer("elsewhere", 1);
    client.SetMaxUrlLength(10);
    client.AddRequest("text");
    // The reference taken above still names the same object, which now has empty lists and its
    // initial settings.
    ResetMapKeyClient();
    EXPECT_EQ(client.RequestCount(), 0);
    EXPECT_EQ(client.KeyServerHost().str(), "127.0.0.1");
    EXPECT_EQ(client.KeyServerPort(), 10033);
    EXPECT_EQ(client.MaxUrlLength(), 1500);
}

// Fetching through the process-wide client and the registry.
class FetchTest : public ::testing::Test {
protected:
    FetchTest() {
        ResetMapRequestRegistry();
        ResetMapUrlSettings();
        ResetMapKeyClient();
        // Set after the resets, because ResetMapUrlSettings empties it.
        GetMapUrlSettings().mapGenPath = "http://maps/gen";
    }
    ~FetchTest() override {
        ResetMapUrlSettings();
        ResetMapKeyClient();
    }

    // A request whose map text is too long for a URL.
    static std::unique_ptr<CKXMapGenRequest> LongRequest() {
        auto request = std::make_unique<CKXMapGenRequest>(12345, 400, 300, LatLng(40.5, -75.25), 7);
        // The note alone has 7 + 1600 + 1 = 1608 characters, above the limit of 1500. extraText is
        // part of both the map and the link form, so either one needs a key.
        request->extraText = "KXNote:" + std::string(1600, 'n') + ";";
        return request;
    }

    static String UrlOf(const String& keyText) {
        return "http://maps/gen?KXMapGenRequest=" + UrlEncode(ScrambleText(keyText));
    }
};

TEST_F(FetchTest, AllRequestsInOneExchangeInCreationOrder) {
    TestHttpServer server(Reply("SUCCESS\nKXReturnMapKey1,MK1;\nKXReturnMapKey2,LK2;\n"));
    // The port goes into the settings, not the client; the fetch has to carry it over.
    GetMapUrlSettings().keyServerPort = server.Port();

    CKXMapGenRequest shortMap(12345, 100, 100, LatLng(40, -75), 9);
    shortMap.wantLink = true;
    // Registered between the other two, it must neither take a key nor shift the keys of the
    // request behind it.
    CKXMapGenRequest skipped(12345, 100, 100, LatLng(41, -75), 9);
    skipped.wantMap = false;
    auto longMap = LongRequest();
    longMap->wantLink = true;

    // Four texts are wanted: the two of shortMap go direct, and the long map text asks before the
    // long link text, so MK1 and LK2 fall to them in that order.
    CKXMapRequest::FetchAllMapKeys();

    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(shortMap.mapUrl, UrlOf(shortMap.BuildMapRequest()));
    EXPECT_EQ(shortMap.linkKey.str(), shortMap.BuildLinkRequest().str());
    EXPECT_EQ(skipped.mapUrl.str(), "");
    EXPECT_EQ(skipped.linkKey.str(), "");
    EXPECT_EQ(longMap->mapUrl, UrlOf("KXMapKey:MK1;KXClientID:12345"));
    // A link result is stored as key text and not made into a URL; a fetched key gets the prefix
    // "BorvelUrlKey:".
    EXPECT_EQ(longMap->linkKey.str(), "BorvelUrlKey:LK2");
}

TEST_F(FetchTest, OneRequestAlone) {
    TestHttpServer server(Reply("SUCCESS\n"));  // no keys at all
    GetMapUrlSettings().keyServerPort = server.Port();
    CKXMapGenRequest other(12345, 100, 100, LatLng(40, -75), 9);
    auto longMap = LongRequest();

    CKXMapGenRequest nothingWanted(1, 1, 1, LatLng(0, 0), 1);
    nothingWanted.wantMap = false;
    // With wantMap off and wantLink not set there is nothing to fetch: the answer is false and no
    // request is sent.
    EXPECT_FALSE(nothingWanted.FetchMapKeys());
    EXPECT_TRUE(server.Requests().empty());

    EXPECT_TRUE(longMap->FetchMapKeys());
    // A missing key leaves only the client id entry in the URL.
    EXPECT_EQ(longMap->mapUrl, UrlOf(";KXClientID:12345"));
    // The other request is registered too, but FetchMapKeys serves only the one it is called on.
    EXPECT_EQ(other.mapUrl.str(), "");

    other.wantMap = false;
    other.wantLink = true;
    EXPECT_TRUE(other.FetchMapKeys());
    EXPECT_EQ(other.linkKey.str(), other.BuildLinkRequest().str());
    EXPECT_EQ(other.mapUrl.str(), "");
}

TEST_F(FetchTest, AFailedExchangeLeavesEveryResultEmpty) {
    LogCapture log;
    GetMapUrlSettings().keyServerPort = TestHttpServer::UnusedPort();
    CKXMapGenRequest shortMap(12345, 100, 100, LatLng(40, -75), 9);
    auto longMap = LongRequest();
    EXPECT_THROW(CKXMapRequest::FetchAllMapKeys(), CKXEnterpriseException);
    // This short text needs no key, but the exception leaves before results are handed to the
    // requests, so it too stays without a URL.
    EXPECT_EQ(shortMap.mapUrl.str(), "");
    EXPECT_EQ(longMap->mapUrl.str(), "");
}

}  // namespace
}  // namespace hodomex

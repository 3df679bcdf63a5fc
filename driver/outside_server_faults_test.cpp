// Whole trip requests whose other servers misbehave, beside an accepted
// route: the map key service down, refusing, answering "FAILURE", garbage or
// fewer keys than asked; the search server and its broker down or answering
// garbage; the route server's broker down, silent or naming a dead server;
// and a route server that accepts no connection at all (its listen queue is
// full, so the connect itself is never answered). Every request still writes
// the whole page behind one header, in bounded time; a map never shows
// another map's key, and a route is never shown with another's POIs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/url_encode.h"
#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_key_client.h"
#include "maps/map_url_settings.h"
#include "maps/scramble.h"
#include "protocol/loopback_server_for_tests.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

// Denver to Boulder: one leg of two maneuvers with their shapes.
CZLTrek AcceptedRoute() {
    CZLTrek answer;
    answer.SetResult(0);
    for (const LatLng& end : {LatLng(39.74, -104.99), LatLng(40.01, -105.27)}) {
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(0);
        location->position = end;
        location->var2 = "A";
        answer.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    for (int m = 0; m < 2; ++m) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetTurnType(8);
        maneuver->SetStreet(m == 0 ? "Main St" : "Broadway");
        maneuver->SetSeconds(600);
        for (int i = 0; i <= 5; ++i) {
            const double t = (m * 5 + i) / 10.0;
            maneuver->GetShape().AddPosition(LatLng(39.74 + 0.27 * t, -104.99 - 0.28 * t));
        }
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    answer.GetLegs().Append(std::move(leg));
    return answer;
}

std::string Section(const char* name, uint16_t port, int timeout = 5) {
    return std::string("[") + name + "]\nServerIPName = 127.0.0.1\nClientTimeout = " + std::to_string(timeout) +
           "\nServerPort = " + std::to_string(port) + "\n";
}

std::string Brokered(const char* name, uint16_t brokerPort, int timeout = 5) {
    return std::string("[") + name + "]\nUseBroker = 1\nBrokerIPName = 127.0.0.1\nClientTimeout = " +
           std::to_string(timeout) + "\nBrokerPort = " + std::to_string(brokerPort) + "\n";
}

const char kPage[] =
    "<!$GEO_IF results>\nresults\n<!$GEO_IF END>\n"
    "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n"
    "overview [$GEO_OVERVIEW_MAP_URL]\n"
    "end of page\n";

const char kQuery[] =
    "link=trip&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
    "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&ADDR_DESTINATION=2+Elm+St";

class OutsideServerFaults : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        ResetMapUrlSettings();
        ResetMapKeyClient();
        WriteFile("pages/trip.html", kPage);
    }
    void TearDown() override {
        ResetMapUrlSettings();
        ResetMapKeyClient();
        RequestFixture::TearDown();
    }

    // The site's configuration with the given server sections; written
    // before the application is made, which looks for its file then.
    void Configure(const std::string& sections) {
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
                                   "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\n"
                                   "PlaceWidth = 100\nPlaceHeight = 100\n" + sections);
    }

    // Runs the request; answers the page after its header, which must be
    // there, and checks that the page ends whole.
    std::string Run(TripApplication& application, const std::string& what, const std::string& query = kQuery) {
        Get(query.c_str());
        testing::internal::CaptureStdout();
        application.Run();
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string header = "Content-type: text/html\n\n\n";
        EXPECT_EQ(output.substr(0, header.size()), header) << what;
        EXPECT_NE(output.find("end of page\n"), std::string::npos) << what << "\n" << output;
        return output.substr(std::min(output.size(), header.size()));
    }
};

// The map text an image URL carries, unscrambled.
std::string MapTextOf(const String& url) {
    const std::string text = url.str();
    const std::string marker = "?KXMapGenRequest=";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return "(no map text in " + text + ")";
    return UnscrambleText(UrlDecode(String(text.substr(at + marker.size())))).str();
}

// The key a text gets: its own digest, so that a key shows which text it
// was made for.
std::string KeyFor(const std::string& text) {
    std::string key = "K";
    key += std::to_string(std::hash<std::string>()(text) % 1000000007u);
    return key;
}

// A key service on 127.0.0.1 that answers each request with `reply` of the
// texts the request asked keys for (in their order, as the program sent them
// back to their own characters).
class KeyService {
public:
    using Reply = std::function<std::string(const std::vector<std::string>& texts)>;
    explicit KeyService(Reply reply)
        : reply_(std::move(reply)), server_([this](SocketStream& peer) { Serve(peer); }, 16) {}
    uint16_t Port() const { return server_.Port(); }
    int Exchanges() const { return server_.Accepted(); }

private:
    void Serve(SocketStream& peer) {
        std::string request;
        char byte;
        size_t wanted = std::string::npos;
        while (request.size() < wanted && peer.Read(&byte, 1) == 1) {
            request += byte;
            const size_t headerEnd = request.find("\r\n\r\n");
            if (wanted == std::string::npos && headerEnd != std::string::npos) {
                const size_t field = request.find("Content-Length: ");
                wanted = headerEnd + 4 + (field < headerEnd ? std::stoul(request.substr(field + 16)) : 0);
            }
        }
        std::vector<std::string> texts;
        const std::string body = request.substr(std::min(request.size(), request.find("\r\n\r\n") + 4));
        for (size_t at = 0; at < body.size();) {
            const size_t end = std::min(body.find('&', at), body.size());
            std::string text = body.substr(at, end - at);
            text = text.substr(text.find('=') + 1);
            for (const auto& [code, c] : {std::pair{"_kxmp_", "&"}, std::pair{"_kxep_", "="}}) {
                for (size_t k; (k = text.find(code)) != std::string::npos;) text.replace(k, 6, c);
            }
            texts.push_back(text);
            at = end + 1;
        }
        const std::string answer = reply_(texts);
        peer.Write(answer.data(), static_cast<int>(answer.size()));
        peer.Flush();
    }

    Reply reply_;
    LoopbackServer server_;
};

std::string HttpReply(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\n" + body; }

std::string KeysOf(const std::vector<std::string>& texts, size_t count) {
    std::string keys = "SUCCESS\n";
    for (size_t i = 0; i < count && i < texts.size(); ++i) {
        keys += "KXReturnMapKey" + std::to_string(i + 1) + "," + KeyFor(texts[i]) + ";";
    }
    return HttpReply(keys + "\n");
}

TEST_F(OutsideServerFaults, KeyServiceFaultsLeaveMapsWithoutKeysButNeverWithAnothers) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* what;
        KeyService::Reply reply;  // null: nothing listens
        bool keys;                // whether every map gets its own key
    };
    const Case cases[] = {
        {"every key", [](const Texts& texts) { return KeysOf(texts, texts.size()); }, true},
        {"more keys than asked", [](const Texts& texts) { return KeysOf(texts, texts.size()) + "KXReturnMapKey9,X9;"; },
         true},
        {"nothing listens", nullptr, false},
        {"closes at once", [](const Texts&) { return std::string(); }, false},
        {"FAILURE", [](const Texts& texts) { return "HTTP/1.0 200 OK\r\n\r\nFAILURE\nKXReturnMapKey1," + KeyFor(texts[0]); },
         false},
        {"garbage", [](const Texts&) { return std::string(3000, '\xfe'); }, false},
        {"no keys", [](const Texts&) { return HttpReply("SUCCESS\n"); }, false},
        {"a header without end", [](const Texts&) { return std::string("HTTP/1.0 200 OK\r\nX: ") + std::string(70000, 'x'); },
         false},
    };
    for (const Case& c : cases) {
        FakeRouteServer route(AcceptedRoute());
        std::unique_ptr<KeyService> keys = c.reply ? std::make_unique<KeyService>(c.reply) : nullptr;
        const uint16_t keyPort = keys ? keys->Port() : LoopbackServer::ClosedPort();
        // Every map text is longer than a URL may carry, so each needs a key.
        Configure(Section("TREK_CLIENT", route.Port()) + "[URL_REGISTER]\nMaxUrlLength = 20\n" +
                  Section("URL_REGISTER", keyPort));
        TripApplication application;
        const std::string page = Run(application, c.what);
        route.Finish();
        EXPECT_EQ(page.rfind("results\n", 0), 0u) << c.what << "\n" << page;
        const TripMaps& maps = application.Maps();
        const CKXMapGenRequest* each[] = {maps.Overview(), maps.Origin(), maps.Destination()};
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_NE(each[i], nullptr) << c.what << " map " << i;
            if (c.keys) {
                const std::string expected = "KXMapKey:" + KeyFor(each[i]->BuildMapRequest().str()) + ";KXClientID:0";
                EXPECT_EQ(MapTextOf(each[i]->mapUrl), expected) << c.what << " map " << i;
            } else {
                // No map without its key: either no URL, or one that carries
                // no map at all.
                EXPECT_TRUE(each[i]->mapUrl.IsEmpty() || MapTextOf(each[i]->mapUrl) == ";KXClientID:0")
                    << c.what << " map " << i << ": " << each[i]->mapUrl.str();
            }
        }
        EXPECT_NE(page.find("overview [" + maps.Overview()->mapUrl.str() + "]\n"), std::string::npos)
            << c.what << "\n" << page;
    }
}

TEST_F(OutsideServerFaults, SearchServerFaultsShowTheRouteWithoutPois) {
    const std::string pois = "[POIS]\nPC1 = :GGAX:Food:FOOD:::8:0:1\n";
    struct Case {
        const char* what;
        std::function<std::string(uint16_t)> searchSections;  // given a live garbage server's port
        bool reachesGarbage;
    };
    const Case cases[] = {
        {"search server down",
         [](uint16_t) {
             return Section("MAPD_CLIENT", LoopbackServer::ClosedPort()) +
                    Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort());
         },
         false},
        {"search broker down",
         [](uint16_t) {
             return Brokered("MAPD_CLIENT", LoopbackServer::ClosedPort()) +
                    Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort());
         },
         false},
        {"search server answers garbage",
         [](uint16_t port) {
             return Section("MAPD_CLIENT", port) + Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort());
         },
         true},
        {"search broker answers garbage",
         [](uint16_t port) {
             return Brokered("MAPD_CLIENT", port) + Section("GEOCODE_CLIENT", LoopbackServer::ClosedPort());
         },
         true},
    };
    for (const Case& c : cases) {
        FakeRouteServer route(AcceptedRoute());
        LoopbackServer garbage([](SocketStream& peer) {
            const std::string bytes(500, '\x7f');
            peer.Write(bytes.data(), static_cast<int>(bytes.size()));
            peer.Flush();
        });
        Configure(Section("TREK_CLIENT", route.Port()) + pois + c.searchSections(garbage.Port()));
        TripApplication application;
        // The request chooses the food category along the route.
        const std::string page = Run(application, c.what, std::string(kQuery) + "&MPOICAT1=1");
        route.Finish();
        EXPECT_EQ(garbage.Accepted(), c.reachesGarbage ? 1 : 0) << c.what;
        EXPECT_EQ(page.rfind("results\n", 0), 0u) << c.what << "\n" << page;
        EXPECT_TRUE(application.Trip().routePOIs.empty()) << c.what;
        ASSERT_NE(application.Maps().Overview(), nullptr) << c.what;
    }
}

// A port on 127.0.0.1 whose listen queue is full: a further connect is
// never answered, as when a firewall drops the packets.
class BlackHole {
public:
    BlackHole() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, 0);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Connections that are never accepted fill the queue.
        for (int i = 0; i < 4; ++i) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(s);
        }
        usleep(100000);
    }
    ~BlackHole() {
        for (const int s : fillers_) close(s);
        close(listener_);
    }
    uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> fillers_;
};

TEST_F(OutsideServerFaults, RouteServerAndBrokerFaultsWriteTheFailedRoutePage) {
    struct Case {
        const char* what;
        std::function<std::string(uint16_t, uint16_t, uint16_t)> sections;  // silent, garbage, black hole
    };
    const Case cases[] = {
        {"broker down", [](uint16_t, uint16_t, uint16_t) { return Brokered("TREK_CLIENT", LoopbackServer::ClosedPort()); }},
        {"broker never answers (bounded by the time-out)",
         [](uint16_t silent, uint16_t, uint16_t) { return Brokered("TREK_CLIENT", silent, 1); }},
        {"broker answers garbage", [](uint16_t, uint16_t garbage, uint16_t) { return Brokered("TREK_CLIENT", garbage); }},
        {"broker black-holed (bounded by the time-out)",
         [](uint16_t, uint16_t, uint16_t hole) { return Brokered("TREK_CLIENT", hole, 1); }},
        {"route server black-holed (bounded by the time-out)",
         [](uint16_t, uint16_t, uint16_t hole) { return Section("TREK_CLIENT", hole, 1); }},
    };
    for (const Case& c : cases) {
        LoopbackServer silent([](SocketStream& peer) {
            char byte;
            peer.Read(&byte, 1);
        });
        LoopbackServer garbage([](SocketStream& peer) {
            const std::string bytes(64, '\x01');
            peer.Write(bytes.data(), static_cast<int>(bytes.size()));
            peer.Flush();
        });
        BlackHole hole;
        Configure(c.sections(silent.Port(), garbage.Port(), hole.Port()));
        TripApplication application;
        const auto start = std::chrono::steady_clock::now();
        const std::string page = Run(application, c.what);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(page.rfind("failed\n", 0), 0u) << c.what << "\n" << page;
        EXPECT_EQ(page.find("results"), std::string::npos) << c.what;
        // The time-out is one second; without the bound a connect waits
        // for minutes.
        EXPECT_LT(seconds, 15) << c.what;
    }
}

}  // namespace
}  // namespace hodomex

// The database search service against a small search server on 127.0.0.1
// that records what it was sent and answers with a canned Response.
#include "services/ckx_db_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "protocol/lat_lng_array.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/ticket.h"
#include "protocol/trovanel.h"

namespace hodomex {
namespace {

using Places = std::vector<std::unique_ptr<Place>>;

// What the search server received in one exchange.
struct Received {
    int read = 1;  // 0 once everything expected arrived
    Request request;
    Ticket ticket;
    Trovanel search;
    // Stays empty unless the request's parameter has the extra record bit set.
    CZLLatLngArray points;
};

// Gives every connection the same answer and keeps what it read. Serve fills the list on the
// server's thread while the test reads it from its own, so both sides take the lock.
class SearchServer {
public:
    explicit SearchServer(Response answer, int connections = 1)
        : answer_(std::move(answer)),
          server_([this](SocketStream& peer) { Serve(peer); }, connections) {}

    uint16_t Port() const { return server_.Port(); }
    int Accepted() const { return server_.Accepted(); }
    // Hands out a copy, so the caller can go through it after the lock is released.
    std::vector<Received> Exchanges() {
        std::lock_guard lock(mutex_);
        return exchanges_;
    }

private:
    void Serve(SocketStream& peer) {
        Received got;
        // LoadMe returns non-zero on failure, so the first failed read skips the others and leaves
        // read at 1. The order is that of the wire: request, ticket, search record.
        got.read = got.request.LoadMe(peer) || got.ticket.LoadMe(peer) || got.search.LoadMe(peer);
        // A lone point sends no array, so reading one regardless would wait for data that does not
        // come.
        if (!got.read && (got.request.GetParameter() & SearchClient::kExtraRecordBit)) got.read = got.points.LoadMe(peer);
        {
            // Recorded before answering: the client may look as soon as the
            // answer arrives.
            std::lock_guard lock(mutex_);
            exchanges_.push_back(got);
        }
        // A broken exchange gets no answer but is still in the list with read at 1, so a test can
        // tell it from no exchange at all.
        if (!got.read) answer_.SaveMe(peer);
    }

    Response answer_;
    std::mutex mutex_;
    std::vector<Received> exchanges_;
    LoopbackServer server_;  // last: its thread stops before the rest goes
};

// The city is the same for every place; it lets a test check that more than name and position
// comes through.
Place Found(const char* name, double lat, double lng) {
    Place place;
    place.name = name;
    place.position = LatLng(lat, lng);
    place.city = "Albany";
    return place;
}

// An initializer_list gives only const access to its elements, so each place is copied into an
// object that the response's list can own.
Response AnswerWith(std::initializer_list<Place> places) {
    Response answer;
    for (const Place& place : places) answer.places.Append(std::make_unique<Place>(place));
    return answer;
}

// Sets host and port only; a test that wants a broker adds the broker keys on top.
void ConfigureDirect(ConfiguredProgram& config, const char* section, uint16_t port) {
    config.SetString("ServerIPName", "127.0.0.1", section);
    config.SetInt("ServerPort", port, section);
}

// The application's configuration: search server direct, and a geocoding
// server that is never contacted.
void ConfigureApplication(ConfiguredProgram& config, uint16_t searchPort) {
    ConfigureDirect(config, "MAPD_CLIENT", searchPort);
    ConfigureDirect(config, "GEOCODE_CLIENT", LoopbackServer::ClosedPort());
}

// Two GGAX categories and one NAVT category, which the search filters out. CKXDbSearch keeps bare
// pointers to them, so this object has to live as long as the searches that use it.
struct Categories {
    std::unique_ptr<PoiCategory> lodging = ParsePoiCategory("GGAX:Lodging:LODGING:::25:1:1");
    std::unique_ptr<PoiCategory> parks = ParsePoiCategory("NAVT:Parks:PARK:::1:0");
    std::unique_ptr<PoiCategory> fuel = ParsePoiCategory("GGAX:Fuel:GAS:::7:0:1");
};

// A scratch INI file, removed again.
class IniFile {
public:
    // The process id in the name keeps test programs running at the same time from sharing a file.
    explicit IniFile(const std::string& text)
        : name_((std::filesystem::temp_directory_path() / ("hodomex-search-" + std::to_string(getpid()) + ".ini")).string()) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // configuration reads it.
        std::ofstream(name_) << text;
    }
    ~IniFile() { std::filesystem::remove(name_); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

TEST(CKXDbSearch, DefaultsAndCategoryFilter) {
    CKXDbSearch search;
    EXPECT_EQ(search.Radius(), 50.0);
    Categories c;
    search.SetCategories({c.lodging.get(), nullptr, c.parks.get(), c.fuel.get()});
    // The null and the NAVT entry drop out, and the other two keep their order.
    EXPECT_EQ(search.Categories(), (std::vector<PoiCategory*>{c.lodging.get(), c.fuel.get()}));
    search.SetCategories({c.parks.get()});
    EXPECT_TRUE(search.Categories().empty()) << "each call replaces the categories";
    EXPECT_TRUE(search.AddPoints({LatLng(1, 2)}));
    EXPECT_TRUE(search.AddPoints({LatLng(3, 4), LatLng(5, 6)}));
    // Kept in wire form, each series appended as one position at a time would be.
    CZLLatLngArray added;
    for (const LatLng& point : {LatLng(1, 2), LatLng(3, 4), LatLng(5, 6)}) added.AddPosition(point);
    EXPECT_TRUE(search.SearchPoints().IsEqual(added));
}

TEST(CKXDbSearch, InitSetsUpBothPartsWithTheirTimeouts) {
    ConfiguredProgram app;
    // Nothing has to listen on this port, since the test sends no request.
    ConfigureApplication(app, 4100);
    // Differs from both 300 and 120, so the checks below show which timeout is in force.
    app.SetInt("ClientTimeout", 9, "MAPD_CLIENT");
    CKXDbSearch search;
    ASSERT_TRUE(search.Init(&app));
    ServerLink* own = search.Client().GetServerLink();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetSectionName().str(), "MAPD_CLIENT");
    EXPECT_EQ(own->GetReceiveTimeout(), 300) << "replaces any ClientTimeout";
    // The place search's connections are made when first used.
    EXPECT_EQ(search.PlaceSearch().GetServerLink(), nullptr);
    EXPECT_EQ(search.PlaceSearch().GetSecondServerLink(), nullptr);
    // This first call makes both links, so the GeocodeConnection call after it only returns the
    // second one.
    ServerLink* mapd = search.PlaceSearch().Connection();
    ServerLink* geocode = search.PlaceSearch().GeocodeConnection();
    ASSERT_NE(mapd, nullptr);
    ASSERT_NE(geocode, nullptr);
    EXPECT_EQ(search.PlaceSearch().GetServerLink(), mapd);
    EXPECT_EQ(search.PlaceSearch().GetSecondServerLink(), geocode);
    EXPECT_EQ(search.PlaceSearch().Connection(), mapd) << "made once";
    EXPECT_EQ(mapd->GetSectionName().str(), "MAPD_CLIENT");
    EXPECT_EQ(geocode->GetSectionName().str(), "GEOCODE_CLIENT");
    // The link's timeout is set after its own Init, which is why 120 holds and not the configured
    // 9.
    EXPECT_EQ(mapd->GetReceiveTimeout(), 120);
    EXPECT_EQ(geocode->GetReceiveTimeout(), 120);
    // The pointers mapd and geocode must not be used after this call, which drops the links they
    // point to.
    ASSERT_TRUE(search.Init(&app));
    EXPECT_EQ(search.PlaceSearch().GetServerLink(), nullptr) << "a new Init drops the connections made";
    EXPECT_EQ(search.Client().GetConfiguration().GetProgramName().str(), "CKXDbSearch");
    EXPECT_EQ(search.PlaceSearch().GetConfiguration().GetProgramName().str(), "CKXSearch");
    String port;
    // Stored with SetInt by the application, the port reads back as text here.
    EXPECT_TRUE(search.Client().GetConfiguration().GetString("ServerPort", port, "MAPD_CLIENT"));
    EXPECT_EQ(port.str(), "4100");
}

// Each case lacks a setting that Init reads before it sets up the place search. The empty log
// confirms this, since a failure of the place search would be logged.
TEST(CKXDbSearch, MissingApplicationSettingsFailInitSilentlyAndTheSearchFindsNothing) {
    struct Case {
        const char* what;
        void (*configure)(ConfiguredProgram&, uint16_t);
    } cases[] = {
        {"no GEOCODE_CLIENT", [](ConfiguredProgram& c, uint16_t port) { ConfigureDirect(c, "MAPD_CLIENT", port); }},
        {"no MAPD_CLIENT",
         [](ConfiguredProgram& c, uint16_t) { ConfigureDirect(c, "GEOCODE_CLIENT", LoopbackServer::ClosedPort()); }},
        {"broker without its port",
         [](ConfiguredProgram& c, uint16_t port) {
             ConfigureApplication(c, port);
             // The server's host and port are both present; turning the broker on is what makes
             // the absent BrokerPort matter.
             c.SetInt("UseBroker", 1, "MAPD_CLIENT");
             c.SetString("BrokerIPName", "127.0.0.1", "MAPD_CLIENT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchServer server(AnswerWith({Found("Inn", 42.6, -73.7)}));
        ConfiguredProgram app;
        c.configure(app, server.Port());
        CKXDbSearch search;
        // Created before Init, so that it catches whatever Init logs.
        LogCapture log;
        EXPECT_FALSE(search.Init(&app));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(search.Client().GetServerLink(), nullptr);
        // With a point in the list, Search gets past its check for an empty one and fails for want
        // of a connection instead.
        search.AddPoints({LatLng(42.6, -73.7)});
        Places found;
        EXPECT_FALSE(search.Search(found));
        EXPECT_TRUE(found.empty());
        // Neither Init nor Search got as far as connecting.
        EXPECT_EQ(server.Accepted(), 0);
    }
    CKXDbSearch search;
    EXPECT_FALSE(search.Init(nullptr));
}

TEST(CKXDbSearch, OnePointTravelsAsTheSearchPosition) {
    Place motel = Found("Motel", 42.61, -73.71);
    // Anything but 1 serves here: the check below expects the 1 that Search writes into each new
    // place.
    motel.flags = 9;
    SearchServer server(AnswerWith({Found("Inn", 42.6, -73.7), motel}));
    ConfiguredProgram app;
    ConfigureApplication(app, server.Port());
    CKXDbSearch search;
    ASSERT_TRUE(search.Init(&app));
    Categories c;
    search.SetCategories({c.lodging.get(), c.parks.get(), c.fuel.get()});
    search.AddPoints({LatLng(42.65, -73.75)});
    // 2.5 has an exact float form, so the narrowing in Search does not change it.
    search.SetRadius(2.5);

    Places found;
    // Takes index 0, so the places found must start at index 1.
    found.push_back(std::make_unique<Place>(Found("already there", 0, 0)));
    ASSERT_TRUE(search.Search(found));
    ASSERT_EQ(found.size(), 3u) << "results are appended";
    EXPECT_EQ(found[1]->name.str(), "Inn");
    EXPECT_EQ(found[2]->name.str(), "Motel");
    EXPECT_EQ(found[2]->city.str(), "Albany");
    // Taken from the answer as copies would be: in no list, default flag word.
    EXPECT_EQ(found[1]->Next(), nullptr);
    EXPECT_EQ(found[2]->Previous(), nullptr);
    EXPECT_EQ(found[2]->flags, 1);
    // The places were moved out of the client's list, not copied.
    EXPECT_EQ(search.Client().GetResultPlaces().Count(), 0);

    const std::vector<Received> got = server.Exchanges();
    ASSERT_EQ(got.size(), 1u);
    // Stops the test if the record did not load completely, as the fields checked below would then
    // mean nothing.
    ASSERT_EQ(got[0].read, 0);
    EXPECT_EQ(got[0].request.GetCode(), 10);
    EXPECT_EQ(got[0].request.GetParameter(), 8);
    const Trovanel& sent = got[0].search;
    EXPECT_EQ(sent.searchPosition, LatLng(42.65, -73.75));
    EXPECT_FLOAT_EQ(sent.searchRadius, 2.5f);
    // The test sets no limit, so this is kDefaultResultLimit.
    EXPECT_EQ(sent.resultLimit, 10000);
    ASSERT_EQ(sent.displayTypes.Count(), 2) << "NAVT categories carry no display type";
    // Name and value come from the category's definition: LODGING is its third colon field and 25
    // its sixth. The flag 1 is a constant that Search passes.
    EXPECT_EQ(sent.displayTypes.At(0)->name.str(), "LODGING");
    EXPECT_EQ(sent.displayTypes.At(0)->value, 25);
    EXPECT_EQ(sent.displayTypes.At(0)->flag, 1);
    EXPECT_EQ(sent.displayTypes.At(1)->name.str(), "GAS");
    EXPECT_EQ(sent.displayTypes.At(1)->value, 7);
}

TEST(CKXDbSearch, SeveralPointsFollowTheRecordAsAnArray) {
    // Two connections, one for each of the two searches below.
    SearchServer server(AnswerWith({}), 2);
    ConfiguredProgram app;
    ConfigureApplication(app, server.Port());
    CKXDbSearch search;
    ASSERT_TRUE(search.Init(&app));
    const std::vector<LatLng> route = {LatLng(42.65, -73.75), LatLng(42.7, -73.8), LatLng(42.75, -73.85)};
    search.AddPoints(route);

    Places found;
    EXPECT_TRUE(search.Search(found)) << "an answer without places still succeeds";
    EXPECT_TRUE(found.empty());

    // A second series on the same service searches both series' points and
    // keeps the display types of the first (equal ones merged).
    Categories c;
    search.SetCategories({c.fuel.get()});
    // Search does not clear the points, so this one joins the three of the route and the second
    // request carries four.
    search.AddPoints({LatLng(43.0, -74.0)});
    EXPECT_TRUE(search.Search(found));
    // Set after the last search, so lodging appears in neither exchange and the second one carries
    // GAS alone.
    search.SetCategories({c.fuel.get(), c.lodging.get()});

    const std::vector<Received> got = server.Exchanges();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].read, 0);
    EXPECT_EQ(got[0].request.GetParameter(), 776);
    EXPECT_EQ(got[0].search.displayTypes.Count(), 0) << "no categories: sent all the same";
    ASSERT_EQ(got[0].points.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The wire form cuts coordinates to 1/100,000 degree, so they need not come back exactly;
        // 1e-4 allows for ten such steps.
        EXPECT_NEAR(got[0].points.GetPosition(i).Latitude(), route[i].Latitude(), 1e-4);
        EXPECT_NEAR(got[0].points.GetPosition(i).Longitude(), route[i].Longitude(), 1e-4);
    }
    // No radius was set, so the default travels.
    EXPECT_FLOAT_EQ(got[0].search.searchRadius, 50.0f);
    ASSERT_EQ(got[1].read, 0);
    EXPECT_EQ(got[1].points.Count(), 4);
    ASSERT_EQ(got[1].search.displayTypes.Count(), 1);
    EXPECT_EQ(got[1].search.displayTypes.At(0)->name.str(), "GAS");
}

TEST(CKXDbSearch, FailedExchangesAppendNothing) {
    struct Case {
        const char* what;
        bool serverUp;
        // Plays no part when serverUp is false, because the client is then pointed at a closed
        // port.
        int32_t returnCode;
    } cases[] = {
        {"server down", false, 0},
        {"spatial search error", true, 1200},
        {"expired ticket", true, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer holds a place even when its return code reports an error, so an empty result
        // shows that Search leaves the places of a failed exchange alone.
        Response answer = AnswerWith({Found("Inn", 42.6, -73.7)});
        answer.returnCode = c.returnCode;
        SearchServer server(answer);
        ConfiguredProgram app;
        ConfigureApplication(app, c.serverUp ? server.Port() : LoopbackServer::ClosedPort());
        CKXDbSearch search;
        // Succeeds even with the server down: Init checks settings, and only the search needs a
        // server that answers.
        ASSERT_TRUE(search.Init(&app));
        search.AddPoints({LatLng(42.6, -73.7)});
        Places found;
        EXPECT_FALSE(search.Search(found));
        EXPECT_TRUE(found.empty());
    }
    // Without points nothing is sent at all.
    SearchServer server(AnswerWith({Found("Inn", 42.6, -73.7)}));
    ConfiguredProgram app;
    ConfigureApplication(app, server.Port());
    CKXDbSearch search;
    ASSERT_TRUE(search.Init(&app));
    Places found;
    // Search returns before it touches the client, so the working connection goes unused.
    EXPECT_FALSE(search.Search(found));
    EXPECT_EQ(server.Accepted(), 0);
}

TEST(CKXDbSearch, ItsOwnIniFileWinsOverTheApplication) {
    SearchServer server(AnswerWith({Found("Inn", 42.6, -73.7)}));
    // Names only the port; the host is left for the application's settings to fill in.
    IniFile own("[MAPD_CLIENT]\nServerPort = " + std::to_string(server.Port()) + "\n");
    ConfiguredProgram app;
    // The application's port is closed, so the search below can succeed only through the port in
    // the file.
    ConfigureApplication(app, LoopbackServer::ClosedPort());
    CKXDbSearch search;
    // Has to come before Init, which starts this configuration and then stores the application's
    // settings in it.
    search.Client().GetConfiguration().SetConfigFileName(own.Name());
    ASSERT_TRUE(search.Init(&app));
    search.AddPoints({LatLng(42.6, -73.7)});
    Places found;
    EXPECT_TRUE(search.Search(found));
    EXPECT_EQ(found.size(), 1u);
    String host;
    search.Client().GetConfiguration().GetString("ServerIPName", host, "MAPD_CLIENT");
    EXPECT_EQ(host.str(), "127.0.0.1") << "keys the file leaves out come from the application";
}

TEST(CKXDbSearch, WithABrokerTheServerKeysAreEmptyAndTheTicketIsFollowed) {
    SearchServer server(AnswerWith({Found("Inn", 42.6, -73.7)}));
    // Reads one request and replies with a ticket that names the search server's address. It
    // captures that server by reference, so the server is declared first and outlives it.
    LoopbackServer broker([&server](SocketStream& peer) {
        Request request;
        if (request.LoadMe(peer)) return;
        Ticket ticket;
        ticket.host = "127.0.0.1";
        ticket.port = server.Port();
        // An arbitrary number, looked for again in what the search server received.
        ticket.number = 12;
        ticket.SaveMe(peer);
    });
    ConfiguredProgram app;
    // The direct port is closed, so the search can reach its server only by way of the broker's
    // ticket.
    ConfigureApplication(app, LoopbackServer::ClosedPort());
    app.SetInt("UseBroker", 1, "MAPD_CLIENT");
    app.SetString("BrokerIPName", "127.0.0.1", "MAPD_CLIENT");
    app.SetInt("BrokerPort", broker.Port(), "MAPD_CLIENT");
    CKXDbSearch search;
    ASSERT_TRUE(search.Init(&app));
    for (ConfiguredProgram* config : {&search.Client().GetConfiguration(), &search.PlaceSearch().GetConfiguration()}) {
        // Starts with a text that no check expects, so a GetString that stored nothing would show
        // up.
        String text = "unset";
        EXPECT_TRUE(config->GetString("ServerIPName", text, "MAPD_CLIENT"));
        EXPECT_EQ(text.str(), "");
        EXPECT_TRUE(config->GetString("ServerPort", text, "MAPD_CLIENT"));
        EXPECT_EQ(text.str(), "");
    }
    search.AddPoints({LatLng(42.6, -73.7)});
    Places found;
    EXPECT_TRUE(search.Search(found));
    EXPECT_EQ(found.size(), 1u);
    const std::vector<Received> got = server.Exchanges();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ticket.number, 12) << "the broker's ticket goes on to the server";
}

}  // namespace
}  // namespace hodomex

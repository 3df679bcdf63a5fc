// Our daemons as processes under 200 concurrent clients on 127.0.0.1, with
// the settings a site runs them with (the daemon core's default pool and
// queue): for a bounded time every client asks its own requests, and every
// answer must be the one for its own request: none lost, failed or crossed.
// Also the judging itself: an answer is told from another request's.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "base/log_capture.h"
#include "servers/daemon/ticket_key.h"
#include "servers/exchanges/daemon_process_for_tests.h"
#include "servers/load_client/book_client.h"
#include "servers/load_client/load_report.h"
#include "servers/load_client/load_requests.h"
#include "servers/routed/test_town_for_tests.h"
#include "servers/routing/route_data_file.h"

namespace hodomex {
namespace {

constexpr int kClients = 200;
constexpr auto kLoadTime = std::chrono::milliseconds(1500);
// Each client finishes the exchange it is in, so a slow answer can hold a run past kLoadTime.
constexpr int kTimeoutSeconds = 30;

// Only the first request with a given answer gets an entry. Requests 2 and 3 are turned away, one
// for a repeated answer and one for an empty one, which leaves two entries. An answer found under
// another request counts as crossed, and one found nowhere in the book as failed.
TEST(AnswerBook, TellsOwnAnswersFromOtherRequestsAndFromNoRequest) {
    AnswerBook book;
    EXPECT_TRUE(book.Add(0, "trip a"));
    EXPECT_TRUE(book.Add(1, "trip b"));
    EXPECT_FALSE(book.Add(2, "trip a"));  // not told apart from request 0
    EXPECT_FALSE(book.Add(3, ""));
    ASSERT_EQ(book.Size(), 2u);
    EXPECT_EQ(book.Request(1), 1);
    EXPECT_EQ(book.Judge(0, "trip a"), LoadOutcome::Correct);
    EXPECT_EQ(book.Judge(0, "trip b"), LoadOutcome::Crossed);
    EXPECT_EQ(book.Judge(1, "trip c"), LoadOutcome::Failed);
    EXPECT_EQ(book.Judge(2, "trip a"), LoadOutcome::Crossed);  // a request left out of the book
}

// Client i answers its n-th ask with outcome (i + n) % 4.
class CyclingClient : public LoadClient {
public:
    CyclingClient(int index, std::atomic<int>& running, std::atomic<int>& most)
        : index_(index), running_(running), most_(most) {}
    LoadOutcome Ask(int64_t n) override {
        // The value returned by the increment is the number of clients inside Ask at this moment,
        // this one included.
        const int now = ++running_;
        // Raises the shared maximum without a lock. A failed exchange reloads `seen`, so the loop
        // ends once this thread has stored its value or another has stored one at least as high.
        for (int seen = most_.load(); now > seen && !most_.compare_exchange_weak(seen, now);) {
        }
        // Keeps each ask open long enough for the clients to overlap, and gives the latency checks
        // a known lower bound.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --running_;
        // The cast relies on the order of LoadOutcome: client 5 at its ask 2 gives 7 % 4 = 3,
        // which is Crossed.
        return static_cast<LoadOutcome>((index_ + n) % 4);
    }

private:
    int index_;
    std::atomic<int>& running_;
    std::atomic<int>& most_;
};

TEST(RunLoad, RunsEveryClientAtOnceAndSumsWhatTheirAnswersCameTo) {
    std::atomic<int> running{0}, most{0};
    LoadOptions options;
    options.clients = 40;
    // Far longer than four asks of about 20 ms take, so the exchange limit ends the run and the
    // totals are exact.
    options.duration = std::chrono::seconds(5);
    options.exchangesPerClient = 4;
    const LoadResult result = RunLoad(
        [&](int index) { return std::make_unique<CyclingClient>(index, running, most); }, options);
    EXPECT_EQ(result.clients, 40);
    // 40 clients times 4 asks. Four consecutive values of n take each client through each outcome
    // once, whatever its index, hence 40 of each kind below.
    EXPECT_EQ(result.exchanges, 160);
    EXPECT_EQ(result.correct, 40);
    EXPECT_EQ(result.lost, 40);
    EXPECT_EQ(result.failed, 40);
    EXPECT_EQ(result.crossed, 40);
    EXPECT_FALSE(result.AllCorrect());
    // Clients run one after another would never raise the maximum above 1. The bound is half of
    // the 40 so that uneven scheduling does not fail the test.
    EXPECT_GT(most.load(), 20);  // the clients overlapped
    EXPECT_GE(result.p50Ms, 19.0);
    EXPECT_LE(result.p50Ms, result.p99Ms);
    EXPECT_LE(result.p99Ms, result.maxMs);
}

// The test town, with a row of inns far enough apart that a search around
// one finds that one alone.
routing::RouteData TownWithInns(int inns) {
    routing::RouteData data = test_town::MakeTown();
    for (int i = 0; i < inns; ++i) {
        routing::Poi poi;
        poi.name = data.strings.Add("Load Inn " + std::to_string(i));
        poi.city = data.strings.Add("Three Rivers");
        poi.category = static_cast<uint8_t>(i % 2 == 0 ? routing::PoiCategory::Lodging : routing::PoiCategory::Fuel);
        // Lays the inns out in rows of ten: inn 37 gets latitude 42.43 and longitude -85.63.
        // Neighbours are about 0.7 miles apart north to south and 0.5 miles east to west, well
        // beyond the 0.2 mile radius the search test uses.
        poi.pos = routing::Coord::FromDegrees(42.40 + 0.01 * (i / 10), -85.70 + 0.01 * (i % 10));
        data.pois.push_back(poi);
    }
    return data;
}

// Trips of the test town: both directions between its two towns and along
// each ladder, in every route option variant, and towns it cannot route.
std::vector<RouteRequest> TownTripsForLoad() {
    std::vector<RouteRequest> trips;
    const std::pair<const char*, const char*> towns[] = {
        {"Three Rivers", "Centreville"}, {"Centreville", "Three Rivers"}, {"Springfield", "Centreville"}};
    // 20 variants of 3 town pairs make 60 trips. Some may get equal answers, so the tests ask for
    // only 20 distinct ones.
    for (size_t variant = 0; variant < 20; ++variant) {
        for (const auto& [from, to] : towns) {
            RouteRequest trip;
            trip.from = TownLocation(from, "MI");
            trip.to = TownLocation(to, "MI");
            trip.flags = RouteOptionVariant(variant);
            trips.push_back(std::move(trip));
        }
    }
    return trips;
}

// Uses EXPECT throughout, so that one failing run still reports all its counts. The exchanges
// reach at least kClients because RunLoad lets every client ask once even when time is short.
void ExpectEveryAnswerCorrect(const LoadResult& result, const std::string& server) {
    PrintLoadTable(stdout, server, result, std::nullopt, std::nullopt);
    EXPECT_EQ(result.clients, kClients);
    EXPECT_GE(result.exchanges, kClients);
    EXPECT_EQ(result.lost, 0) << server;
    EXPECT_EQ(result.failed, 0) << server;
    EXPECT_EQ(result.crossed, 0) << server;
    EXPECT_EQ(result.correct, result.exchanges) << server;
}

class DaemonsUnderLoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(routing::SaveRouteData(TownWithInns(60), scratch.Path("route.data"), error)) << error;
        scratch.Write("ticket.secret", "a secret of the load test only");
    }
    // A daemon with the default pool and queue, logging its exchanges to a
    // file; waits until it listens.
    std::unique_ptr<DaemonProcess> Start(const char* program, const std::string& name, const std::string& ini,
                                         uint16_t port) {
        const std::string path = scratch.Write(name + ".ini", ini);
        auto daemon = std::make_unique<DaemonProcess>(
            program, std::vector<std::string>{"--config", path, "--port", std::to_string(port)},
            scratch.Path(name + ".log"));
        EXPECT_TRUE(daemon->WaitListening(port)) << ReadAll(scratch.Path(name + ".log"));
        return daemon;
    }
    std::string DataSection(const char* section) const {
        return std::string("[") + section + "]\nDataFile = " + scratch.Path("route.data") + "\n";
    }
    std::string Tickets(bool require) const {
        return "[TICKETS]\nTicketSecretFile = " + scratch.Path("ticket.secret") +
               "\nRequireTicket = " + (require ? "1" : "0") + "\n";
    }
    LoadOptions Load() const {
        LoadOptions options;
        options.clients = kClients;
        options.duration = kLoadTime;
        return options;
    }

    // A fixture member outlives the locals of the test body, so the daemons are destroyed before
    // this is.
    Scratch scratch{"hodomex-load-"};
};

TEST_F(DaemonsUnderLoad, RoutedAnswersEveryClientWithItsOwnTrip) {
    const uint16_t port = FreePort();
    auto routed = Start(ROUTED_PATH, "routed", DataSection("ROUTE"), port);
    ServerAddress address;
    address.port = port;
    const std::vector<RouteRequest> trips = TownTripsForLoad();
    // Called by all client threads at once. That works because AskRoute builds its own link and
    // trip on each call and the captured values no longer change.
    const Asker<RouteRequest> ask = [&](const RouteRequest& trip) { return AskRoute(trip, address, kTimeoutSeconds); };
    // The answers are learnt before the load starts, and the clients then judge against this
    // finished book.
    const AnswerBook book = LearnAnswers(trips, ask);
    ASSERT_GE(book.Size(), 20u) << "too few trips whose answers differ";

    LogCapture quiet;
    // The captured locals must outlive the client threads, which holds because RunLoad joins them
    // before it returns.
    const LoadResult result = RunLoad([&](int index) { return MakeBookClient(index, trips, book, ask); }, Load());
    ExpectEveryAnswerCorrect(result, "routed");
    EXPECT_EQ(routed->Terminate(), 0);
}

// Trips between random nodes' positions (a data set without named towns)
// are answered routes, each its own.
TEST_F(DaemonsUnderLoad, RoutedRoutesTripsBetweenRandomNodes) {
    const uint16_t port = FreePort();
    auto routed = Start(ROUTED_PATH, "routed", DataSection("ROUTE"), port);
    ServerAddress address;
    address.port = port;
    const std::vector<RouteRequest> trips = PositionTrips(TownWithInns(60), 40);
    ASSERT_EQ(trips.size(), 40u);
    for (const RouteRequest& trip : trips) EXPECT_EQ(trip.from.GetUsing(), 1);
    const Asker<RouteRequest> ask = [&](const RouteRequest& trip) { return AskRoute(trip, address, kTimeoutSeconds); };
    const AnswerBook book = LearnAnswers(trips, ask);
    EXPECT_GE(book.Size(), 35u) << "random pairs of one town's roads route";
    EXPECT_EQ(routed->Terminate(), 0);
}

TEST_F(DaemonsUnderLoad, SearchdAnswersEveryClientWithItsOwnPlaces) {
    const uint16_t port = FreePort();
    auto searchd = Start(SEARCHD_PATH, "searchd", DataSection("SEARCH"), port);
    ServerAddress address;
    address.port = port;
    routing::RouteData data;
    std::string error;
    ASSERT_TRUE(routing::LoadRouteData(scratch.Path("route.data"), &data, error)) << error;
    std::vector<SearchRequest> searches;
    for (const routing::Poi& poi : data.pois) {
        SearchRequest search;
        search.position = LatLng(poi.pos.LatDegrees(), poi.pos.LonDegrees());
        search.radiusMiles = 0.2f;
        search.displayTypes = AllDisplayTypes();
        searches.push_back(search);
    }
    const Asker<SearchRequest> ask = [&](const SearchRequest& search) {
        return AskSearch(search, address, kTimeoutSeconds);
    };
    const AnswerBook book = LearnAnswers(searches, ask);
    ASSERT_GE(book.Size(), 60u) << "too few searches whose answers differ";

    LogCapture quiet;
    const LoadResult result = RunLoad([&](int index) { return MakeBookClient(index, searches, book, ask); }, Load());
    ExpectEveryAnswerCorrect(result, "searchd");
    EXPECT_EQ(searchd->Terminate(), 0);
}

// Every exchange asks the broker for a ticket and routes with it at a route
// server that admits signed tickets only; the client checks the signature.
TEST_F(DaemonsUnderLoad, BrokerdHandsEveryClientAValidTicketForItsTrip) {
    const uint16_t routedPort = FreePort(), brokerPort = FreePort();
    auto routed = Start(ROUTED_PATH, "routed", DataSection("ROUTE") + Tickets(true), routedPort);
    // Pool1 names the section that describes the pool, and Backend1 in it points at the route
    // server started above.
    auto brokerd = Start(BROKERD_PATH, "brokerd",
                         "[BROKER]\nPool1 = ROUTE_POOL\n[ROUTE_POOL]\nBrokerPort = " + std::to_string(brokerPort) +
                             "\nBackend1 = 127.0.0.1:" + std::to_string(routedPort) + "\n" + Tickets(false),
                         brokerPort);
    std::string error;
    // Reads the secret file both daemons use, so the client can check the signature on its own.
    const std::optional<TicketKey> key = TicketKey::FromFile(scratch.Path("ticket.secret"), error);
    ASSERT_TRUE(key) << error;
    ServerAddress address;
    address.port = brokerPort;
    // Without this AskRoute would skip the ticket check, even with a key.
    address.throughBroker = true;
    const std::vector<RouteRequest> trips = TownTripsForLoad();
    const Asker<RouteRequest> ask = [&](const RouteRequest& trip) {
        return AskRoute(trip, address, kTimeoutSeconds, &*key);
    };
    const AnswerBook book = LearnAnswers(trips, ask);
    // Also catches bad tickets: AskRoute then returns a text made from the verdict alone, the same
    // for every trip with that verdict, so the book would stay far too small.
    ASSERT_GE(book.Size(), 20u) << ReadAll(scratch.Path("brokerd.log"));

    LogCapture quiet;
    const LoadResult result = RunLoad([&](int index) { return MakeBookClient(index, trips, book, ask); }, Load());
    ExpectEveryAnswerCorrect(result, "brokerd");
    EXPECT_EQ(brokerd->Terminate(), 0);
    EXPECT_EQ(routed->Terminate(), 0);
}

}  // namespace
}  // namespace hodomex

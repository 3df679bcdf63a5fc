// The bounds of one route request (way points, answer bytes, time) over the
// test town: requests past them are refused with a failed route whose log
// line says why, requests within them still route, a request of a hundred
// thousand way points is read without holding them, and the memory of large
// exchanges is given back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/configured_program.h"
#include "base/log.h"
#include "base/memory_stream.h"
#include "protocol/request.h"
#include "protocol/server_link.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/route_bounds.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_handler.h"
#include "servers/routed/route_request_reader.h"
#include "servers/routed/test_town_for_tests.h"

namespace hodomex {
namespace {

// The last term puts the value 1 into the language field of the flags; the others are single
// options joined to it.
constexpr uint32_t kTripOptions = kTrekHighlight | kTrekFastest | kTrekBriefNarrative | (1u << kTrekLanguageShift);
// Two points of the town's roads about a mile apart.
const LatLng kPortage(41.9420, -85.6325);
const LatLng kCentreville(41.9234, -85.5260);

// Built on the first call and kept until the process ends, so the tests share one town and pay for
// it once.
const routing::RouteData& Town() {
    static const routing::RouteData data = test_town::MakeTown();
    return data;
}

// A trip through `waypoints` positions, back and forth between two points.
CZLTrek Trip(int waypoints) {
    CZLTrek trek;
    trek.SetFlags(kTripOptions);
    for (int i = 0; i < waypoints; ++i) {
        auto location = std::make_unique<TrekLocation>();
        // Even places are kPortage and odd ones kCentreville, so two neighbours always differ and
        // each stretch has a road to follow. Trip(5) therefore ends where it began, and Trip(2) is
        // a plain one-way trip.
        location->position = i % 2 ? kCentreville : kPortage;
        location->country = "US";
        location->SetUsing(1);
        trek.AddLocation(std::move(location));
    }
    return trek;
}

// The exchange log (one line per exchange) in a scratch file while it lives.
class ExchangeLogFile {
public:
    // The process id in the name keeps test processes that run side by side out of each other's
    // log.
    ExchangeLogFile()
        : file_((std::filesystem::temp_directory_path() / ("hodomex-route-bounds-" + std::to_string(getpid())))
                    .string()) {
        // A file left by an earlier process with the same id could hold the very line a test looks
        // for, so it goes before logging starts.
        std::remove(file_.c_str());
        SetLogFile(LogKind::Debug, String(file_));
    }
    ~ExchangeLogFile() {
        // The log is a setting of the whole process, so it is turned away from the scratch file
        // before that file is removed.
        SetLogFile(LogKind::Debug, "");
        std::remove(file_.c_str());
    }
    // Reads the file afresh at each call. A file that cannot be opened gives an empty text, which
    // then fails the search for a log line.
    std::string Text() const {
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string file_;
};

// Test settings of the daemon core, but requests as large as routed takes,
// and time enough for them in a sanitizer build.
DaemonSettings RoutedSizeRequests() {
    DaemonSettings settings = RunningDaemon::TestSettings();
    // The size limit comes from a default DaemonSettings instead of the test settings, so that a
    // request of 115000 way points reaches the handler and is refused there by its count.
    settings.limits.maxBytes = DaemonSettings().limits.maxBytes;
    settings.limits.requestSeconds = 60;
    settings.limits.exchangeSeconds = 120;
    return settings;
}

// routed's handler and route service over the test town with given bounds.
class BoundedServer {
public:
    // The daemon is already constructed when the body runs, which is what lets the link be
    // configured with the port it listens on.
    explicit BoundedServer(RouteBounds bounds)
        : routes_(Town()), handler_(routes_, nullptr, PoiRoutingSettings{}, gate_, bounds),
          daemon_({&handler_}, RoutedSizeRequests()) {
        configuration_.SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration_.SetInt("ServerPort", daemon_.Port(), "TREK_CLIENT");
        link_ = std::make_unique<ServerLink>(configuration_);
        link_->SetSectionName("TREK_CLIENT");
        link_->Init();
        link_->SetReceiveTimeout(60);
    }
    // Sends the trip; the answer replaces it.
    void Route(CZLTrek& trek) {
        trek.SetServerLink(link_.get());
        // A return of 0 speaks for the exchange alone: a refused trip also gives 0 and shows its
        // failure in GetResult. The assertion leaves only this function, so the calling test goes
        // on after a failure.
        ASSERT_EQ(trek.Route(), 0) << "the exchange failed";
    }
    uint16_t Port() const { return daemon_.Port(); }
    // Stops the daemon, so that every exchange's log line is written.
    void Stop() { daemon_.StopAndJoin(); }

private:
    // The order of these members matters. The handler is built from the service and the gate, the
    // daemon from the handler's address, and the link from the configuration. Destruction runs
    // backwards, so the link goes first and the daemon goes before the handler it calls.
    DataRouteService routes_;
    TicketGate gate_{TicketSettings{}};
    RouteHandler handler_;
    RunningDaemon daemon_;
    ConfiguredProgram configuration_;
    std::unique_ptr<ServerLink> link_;
};

// Sums over the legs, since a trip with several way points may spread its maneuvers over more than
// one.
int ManeuverCount(const CZLTrek& trek) {
    int count = 0;
    for (const TrekLeg& leg : trek.GetLegs()) count += leg.GetManeuvers().Count();
    return count;
}

TEST(RouteBounds, ReadsSectionRouteAndKeepsTheDefaultForAMissingOrUnusableValue) {
    const RouteBounds defaults = ReadRouteBounds(ConfiguredProgram());
    EXPECT_EQ(defaults.maxWayPoints, 64);
    EXPECT_EQ(defaults.maxAnswerBytes, 16 * 1024 * 1024);
    EXPECT_EQ(defaults.timeLimitSeconds, 20);

    ConfiguredProgram set;
    set.SetInt("MaxWayPoints", 10, "ROUTE");
    set.SetInt("MaxAnswerBytes", 1 << 20, "ROUTE");
    set.SetInt("RouteTimeLimit", 5, "ROUTE");
    const RouteBounds read = ReadRouteBounds(set);
    EXPECT_EQ(read.maxWayPoints, 10);
    EXPECT_EQ(read.maxAnswerBytes, 1 << 20);
    EXPECT_EQ(read.timeLimitSeconds, 5);

    ConfiguredProgram unusable;
    // This and the next two values lie below the lowest ones accepted, which are 2, 4096 and 1, so
    // each must leave its default in place.
    unusable.SetInt("MaxWayPoints", 1, "ROUTE");  // no trip has fewer than two ends
    unusable.SetInt("MaxAnswerBytes", -5, "ROUTE");
    unusable.SetInt("RouteTimeLimit", 0, "ROUTE");
    const RouteBounds kept = ReadRouteBounds(unusable);
    EXPECT_EQ(kept.maxWayPoints, 64);
    EXPECT_EQ(kept.maxAnswerBytes, 16 * 1024 * 1024);
    EXPECT_EQ(kept.timeLimitSeconds, 20);
}

TEST(RouteRequestReader, KeepsWhatTheServerUsesAndDropsTheRest) {
    CZLTrek sent = Trip(5);
    sent.SetRegion("NavTech");
    sent.SetResult(3);
    sent.GetLocations().At(0)->city = "Three Rivers";
    sent.GetLocations().At(0)->SetStatus(7);
    sent.GetLocations().At(4)->name = "the last";
    // The copy has to be taken here, after the fields the reader keeps are set and before
    // candidates and a leg are added. It is then the exact result expected when no location is
    // dropped.
    CZLTrek used = sent;  // what the server keeps of it: no candidates, no legs
    // Candidates go on the first and the last location, so that with a cap of 2 the reader has to
    // skip them both in a location it keeps and in one it drops.
    sent.GetLocations().At(0)->GetCandidates().Append(std::make_unique<Place>());
    sent.GetLocations().At(4)->GetCandidates().Append(std::make_unique<Place>());
    auto leg = std::make_unique<TrekLeg>();
    for (int i = 0; i < 3; ++i) leg->GetManeuvers().Append(std::make_unique<CZLManeuver>());
    sent.GetLegs().Append(std::move(leg));
    const std::string bytes = Encode(sent);

    struct Case {
        int32_t maxLocations;
        int kept;
    };
    // The caps lie above, at and below the five locations sent. Only the cap of 2 drops any,
    // leaving the first two.
    for (const Case& c : {Case{64, 5}, Case{5, 5}, Case{2, 2}}) {
        MemoryStream stream(bytes);
        CZLTrek read;
        const RouteRequestRead result = ReadRouteRequest(stream, read, c.maxLocations);
        ASSERT_TRUE(result.ok) << c.maxLocations;
        // The count is of the locations sent, not of those kept, so it stays 5 under a cap of 2.
        // The refusal can thus name the true number.
        EXPECT_EQ(result.locationsSent, 5);
        EXPECT_EQ(result.bytes, static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(read.GetLocations().Count(), c.kept);
        EXPECT_EQ(read.GetLegs().Count(), 0);
        EXPECT_EQ(read.GetRegion().str(), "NavTech");
        EXPECT_EQ(read.GetResult(), 3);
        EXPECT_EQ(read.GetFlags(), kTripOptions);
        EXPECT_EQ(read.GetLocations().At(0)->city.str(), "Three Rivers");
        EXPECT_EQ(read.GetLocations().At(0)->GetStatus(), 7);
        EXPECT_EQ(read.GetLocations().At(0)->GetUsing(), 1);
        EXPECT_EQ(read.GetLocations().At(0)->GetCandidates().Count(), 0);
        // Under the cap of 2 three locations are gone, so a comparison with the whole trip makes
        // sense only when all five were kept.
        if (c.kept == 5) {
            EXPECT_TRUE(read.IsEqual(used)) << "read as CZLTrek::LoadMe reads it, less what is dropped";
        }
        char rest = 0;
        EXPECT_EQ(stream.Receive(&rest, 1), 0) << "the whole record was read";
    }
    // The cuts take away the last byte, the last twenty, half of the record and all but three
    // bytes. Although the cap of 2 drops much of the record, its bytes must still arrive for the
    // read to succeed.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 20, bytes.size() / 2, size_t{3}}) {
        MemoryStream stream(bytes.substr(0, cut));
        CZLTrek read;
        EXPECT_FALSE(ReadRouteRequest(stream, read, 2).ok) << "cut at " << cut;
    }
}

TEST(RouteBounds, TooManyWayPointsAreRefusedWithAFailedRouteAndTheLogSaysWhy) {
    // Declared before the server and so destroyed after it, which keeps the log file in place for
    // as long as the daemon can write to it.
    ExchangeLogFile log;
    BoundedServer server{RouteBounds{}};
    // More than the 100000 that MaxWayPoints can be set to, and far past the default of 64 in
    // force here.
    CZLTrek huge = Trip(115000);
    server.Route(huge);
    EXPECT_EQ(huge.GetResult(), 1);
    EXPECT_EQ(huge.GetLegs().Count(), 0);
    // The locations do not come back in this refusal, unlike in the one for an answer that is too
    // large.
    EXPECT_EQ(huge.GetLocations().Count(), 0);

    // The bound is inclusive: exactly 64 way points route.
    CZLTrek most = Trip(64);
    server.Route(most);
    EXPECT_EQ(most.GetResult(), 0) << "as many way points as the bound allows still route";
    EXPECT_EQ(most.GetLocations().Count(), 64);
    server.Stop();
    EXPECT_NE(log.Text().find("failed route: 115000 way points, more than 64"), std::string::npos) << log.Text();
}

TEST(RouteBounds, AnAnswerPastItsByteCapIsRefusedAndASmallerOneRoutes) {
    ExchangeLogFile log;
    RouteBounds bounds;
    // The smallest cap that ReadRouteBounds would accept. A trip with two ends fits under it and
    // one with 64 does not.
    bounds.maxAnswerBytes = 4096;
    BoundedServer server(bounds);
    CZLTrek small = Trip(2);
    server.Route(small);
    ASSERT_EQ(small.GetResult(), 0);
    EXPECT_LT(small.GetSize(), 4096);

    CZLTrek large = Trip(64);
    server.Route(large);
    EXPECT_EQ(large.GetResult(), 1);
    EXPECT_EQ(large.GetLegs().Count(), 0);
    ASSERT_EQ(large.GetLocations().Count(), 64) << "the ends come back as they were located";
    EXPECT_EQ(large.GetLocations().At(0)->GetStatus(), 0);
    // Trip sets no city, so a city found here was filled in by the server before it refused the
    // route.
    EXPECT_FALSE(large.GetLocations().At(63)->city.IsEmpty());
    server.Stop();
    EXPECT_NE(log.Text().find("over the cap of 4096"), std::string::npos) << log.Text();
}

TEST(RouteBounds, TheServiceStopsOncePastItsDeadlineOrItsAnswerBytes) {
    const DataRouteService routes(Town());
    RouteBounds bounds;
    bounds.timeLimitSeconds = 20;
    // A start 21 seconds ago with a limit of 20 puts the deadline one second into the past, so the
    // first look at the time fails and the test need not wait.
    RouteBudget late(bounds, RouteBudget::Clock::now() - std::chrono::seconds(21));
    CZLTrek trip = Trip(2);
    routes.Answer(trip, late);
    EXPECT_EQ(trip.GetResult(), 1);
    EXPECT_EQ(trip.GetLegs().Count(), 0);
    EXPECT_EQ(late.Reason(), "over the time limit of 20 s");

    // The new budget starts its time now, so only the cap of 64 bytes can stop this trip. Such a
    // small cap is possible because the bounds are set directly, without the range check of the
    // configuration.
    bounds.maxAnswerBytes = 64;
    RouteBudget tight(bounds);
    CZLTrek long_trip = Trip(16);
    routes.Answer(long_trip, tight);
    EXPECT_TRUE(tight.Exceeded());
    EXPECT_EQ(long_trip.GetLegs().Count(), 0) << "stopped before the answer was built";

    // The counterpart of the tight budget: the same 16 way points route under the defaults, so the
    // refusal above was due to the cap and not to the trip.
    RouteBudget enough(RouteBounds{});
    CZLTrek same = Trip(16);
    routes.Answer(same, enough);
    EXPECT_FALSE(enough.Exceeded());
    EXPECT_EQ(same.GetResult(), 0);
    EXPECT_GT(ManeuverCount(same), 0);
}

// Answers every trip with one leg the size of a drive across the country on
// a street network of some 25 million nodes: 5,000 maneuvers with their
// sentences and 500,000 shape points.
class AcrossTheCountry : public RouteService {
public:
    // With 100 points for each maneuver this makes 5,000 x 100 = 500,000 shape points.
    static constexpr int kManeuvers = 5000;
    static constexpr int kPointsEach = 100;
    // The budget is left unasked, so this service never refuses a trip itself.
    void Answer(CZLTrek& trek, RouteBudget&) const override {
        auto leg = std::make_unique<TrekLeg>();
        for (int i = 0; i < kManeuvers; ++i) {
            auto maneuver = std::make_unique<CZLManeuver>();
            maneuver->SetNarrative("Turn left onto Martin Luther King Junior Boulevard and go on for 0.4 miles.");
            maneuver->SetStreet("Martin Luther King Junior Boulevard");
            std::vector<LatLng> shape;
            // Each maneuver lies 0.001 degrees north of the one before and its points step east by
            // 0.00001 degrees, so no two points of the leg are the same.
            for (int p = 0; p < kPointsEach; ++p) shape.emplace_back(40.0 + i * 1e-3, -120.0 + p * 1e-5);
            maneuver->GetShape().AddPositions(shape);
            leg->GetManeuvers().Append(std::move(maneuver));
        }
        trek.GetLegs().Append(std::move(leg));
        trek.SetResult(0);
    }
};

TEST(RouteBounds, TheDefaultsAdmitADriveAcrossTheCountryOnTheLargestNetwork) {
    const AcrossTheCountry routes;
    TicketGate gate{TicketSettings{}};
    RouteHandler handler(routes, nullptr, PoiRoutingSettings{}, gate, RouteBounds{});
    RunningDaemon daemon({&handler}, RoutedSizeRequests());
    ConfiguredProgram configuration;
    configuration.SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
    configuration.SetInt("ServerPort", daemon.Port(), "TREK_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("TREK_CLIENT");
    link.Init();
    link.SetReceiveTimeout(60);
    CZLTrek trip = Trip(2);
    trip.SetServerLink(&link);
    ASSERT_EQ(trip.Route(), 0);
    ASSERT_EQ(trip.GetResult(), 0);
    EXPECT_EQ(ManeuverCount(trip), AcrossTheCountry::kManeuvers);
    // Half of the default cap is 8 MiB; the answer has to stay below that, not merely below the
    // cap.
    EXPECT_LT(trip.GetSize(), RouteBounds{}.maxAnswerBytes / 2) << "with room to spare";
}

// Resident and peak memory of this process in KiB.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The field is given with its colon and must begin the line. The conversion skips the
        // blanks after it and stops at the unit, so "VmRSS:   5120 kB" gives 5120. Without such a
        // line, or without the file, the result is -1.
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

// One route exchange with the request's bytes made beforehand; the answer
// is read and dropped, so that only the server holds the route.
int64_t ExchangeDroppingTheAnswer(uint16_t port, const std::string& header, const std::string& record) {
    SocketStream stream;
    if (stream.OpenHost("127.0.0.1", port) != 0) return -1;
    stream.SetReceiveTimeout(120);
    if (stream.Send(header.data(), static_cast<int>(header.size())) < 0 ||
        stream.Send(record.data(), static_cast<int>(record.size())) < 0)
        return -1;
    int64_t answered = 0;
    std::vector<char> buffer(1 << 16);
    // Reading goes on until the daemon closes the connection or a receive fails. Bytes that came
    // before a failure still count, so the caller judges the exchange by the size returned.
    for (int got; (got = stream.Receive(buffer.data(), static_cast<int>(buffer.size()))) > 0;) answered += got;
    return answered;
}

TEST(RouteServerMemory, EightLargeRequestsAtOnceGiveTheirMemoryBack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory for themselves";
#endif
    // The bounds are raised so that 20000 way points are routed in full instead of being refused,
    // as the test needs real work to measure.
    RouteBounds lifted;
    lifted.maxWayPoints = 100000;
    lifted.maxAnswerBytes = 1 << 30;
    lifted.timeLimitSeconds = 600;
    DataRouteService routes(Town());
    TicketGate gate{TicketSettings{}};
    RouteHandler handler(routes, nullptr, PoiRoutingSettings{}, gate, lifted);
    DaemonSettings settings = RunningDaemon::TestSettings();
    // As many threads as clients, so that the eight routes can be in memory at the same time.
    settings.threads = 8;
    settings.limits.exchangeSeconds = 600;
    settings.limits.requestSeconds = 120;
    settings.limits.maxBytes = 8 << 20;
    RunningDaemon daemon({&handler}, settings);

    Ticket ticket;
    ticket.host = "127.0.0.1";
    ticket.port = daemon.Port();
    // The request and the ticket go ahead of the trip record. Both strings are made once and only
    // read by the client threads, so the encoding adds nothing to the memory measured later.
    const std::string header = Encode(Request(CZLTrek::kRouteRequestCode, 0)) + Encode(ticket);
    const std::string record = Encode(Trip(20000));

    // Taken after the daemon has started and the request is encoded, so that neither counts as
    // growth caused by the exchanges.
    const long idle = StatusKiB("VmRSS:");
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            // More than 1 MiB tells a routed answer from a failed route, which carries no legs.
            // The counter is atomic because eight threads may raise it at once.
            if (ExchangeDroppingTheAnswer(daemon.Port(), header, record) > (1 << 20)) ++answered;
        });
    }
    for (std::thread& client : clients) client.join();
    // The memory is read only after the daemon has stopped, when no exchange can still hold a
    // route.
    daemon.StopAndJoin();
    // VmHWM is the highest resident size since the process began, while VmRSS is the present one.
    const long peak = StatusKiB("VmHWM:"), after = StatusKiB("VmRSS:");
    ASSERT_EQ(answered.load(), 8) << "every large request answered";
    // The figures are loose: the route of one such request alone takes tens
    // of MiB while it is built; what is left afterwards is a small part of it.
    ASSERT_GT(peak - idle, 200 * 1024) << "the requests were not large enough to tell";
    // At most an eighth of the rise may remain: if the peak lay 400 MiB above idle, less than 50
    // MiB may be left.
    EXPECT_LT(after - idle, (peak - idle) / 8) << "idle " << idle << " KiB, peak " << peak << " KiB, after " << after
                                                 << " KiB";
}

}  // namespace
}  // namespace hodomex

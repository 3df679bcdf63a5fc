// The route server over a route data set, against the program's own route
// exchange (CZLTrek::Route over a ServerLink) on 127.0.0.1: ends located by
// their USING word with every STATUS the program reads, routes with the
// option word's metric and avoided classes, the answered leg with its
// maneuvers, total time and narrative, and the POI routing variant over the
// data set's POIs.
#include "servers/routed/data_route_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "protocol/near_miss_mark.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/poi/poi_index.h"
#include "servers/poi/route_data_pois.h"
#include "servers/routed/route_handler.h"
#include "servers/routed/test_town_for_tests.h"

namespace hodomex {
namespace {

// Puts language 1 into the language field of the option word. It names no metric, so the trips add
// kTrekFastest or kTrekShortest to it.
constexpr uint32_t kBriefEnglish = kTrekHighlight | kTrekBriefNarrative | (1u << kTrekLanguageShift);

// The static is built on the first call and then shared by all tests. It lives until the process
// ends, which satisfies DataRouteService's demand that its data outlive it.
const routing::RouteData& Town() {
    static const routing::RouteData data = test_town::MakeTown();
    return data;
}

// USING 1 has the location found by its position alone; such an end comes back with quality "L".
// No address text is set here, so a test that needs some adds it afterwards.
std::unique_ptr<TrekLocation> At(routing::Coord position) {
    auto location = std::make_unique<TrekLocation>();
    location->position = LatLng(position.LatDegrees(), position.LonDegrees());
    location->country = "US";
    location->SetUsing(1);
    return location;
}

// USING 2 has the location found by its address texts. Parts may be left empty to ask for less:
// with only "4909" as postal code the answer is a list of postal codes, and with only "49093" it
// is that postal area.
std::unique_ptr<TrekLocation> Address(const char* address, const char* city, const char* state,
                                      const char* postal = "") {
    auto location = std::make_unique<TrekLocation>();
    location->address1 = address;
    location->city = city;
    location->state = state;
    location->postalCode = postal;
    location->country = "US";
    location->SetUsing(2);
    return location;
}

// USING 6 has the location found by city name. An empty state leaves the name open to every state,
// which is how the tests make "Springfield" ambiguous.
std::unique_ptr<TrekLocation> City(const char* city, const char* state) {
    auto location = std::make_unique<TrekLocation>();
    location->city = city;
    location->state = state;
    location->country = "US";
    location->SetUsing(6);
    return location;
}

// routed's handler and route service over the test town, on a free port.
class TownServer {
public:
    TownServer() : routes_(Town()), daemon_(Handlers()) {
        // The port is known only once daemon_ has been constructed, so the client side is
        // configured in the constructor's body and not in its initializer list.
        configuration_.SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration_.SetInt("ServerPort", daemon_.Port(), "TREK_CLIENT");
        link_ = std::make_unique<ServerLink>(configuration_);
        link_->SetSectionName("TREK_CLIENT");
        link_->Init();
        link_->SetReceiveTimeout(10);
    }

    // The trip as the program sends it; the answer replaces the request.
    CZLTrek Trip(std::unique_ptr<TrekLocation> origin, std::unique_ptr<TrekLocation> destination,
                 uint32_t flags = kBriefEnglish | kTrekFastest) {
        CZLTrek trek;
        trek.AddLocation(std::move(origin));
        trek.AddLocation(std::move(destination));
        trek.SetFlags(flags);
        trek.SetRegion("NavTech");
        trek.SetServerLink(link_.get());
        // Zero says only that request and answer were exchanged. Whether a route was found is in
        // GetResult, so a trip refused with 1 or 10 passes here too and the caller must check the
        // result itself.
        EXPECT_EQ(trek.Route(), 0) << "the exchange failed";
        return trek;
    }
    // A trip through stops: the locations in the order given.
    CZLTrek Trip(std::vector<std::unique_ptr<TrekLocation>> locations, uint32_t flags = kBriefEnglish | kTrekFastest) {
        CZLTrek trek;
        for (auto& location : locations) trek.AddLocation(std::move(location));
        trek.SetFlags(flags);
        trek.SetRegion("NavTech");
        trek.SetServerLink(link_.get());
        EXPECT_EQ(trek.Route(), 0) << "the exchange failed";
        return trek;
    }
    // For tests that build their own CZLTrek because they need a USING word or a flag that Trip
    // does not set.
    ServerLink& Link() { return *link_; }

private:
    // Runs inside the initializer of daemon_, so it may touch only members declared before that
    // one. The vector holds plain pointers; handler_ keeps the ownership.
    std::vector<ExchangeHandler*> Handlers() {
        AddRouteDataPois(Town(), pois_);
        ConfiguredProgram settings;
        // The POI tests send a centre numbered 12, the suffix of these two keys, and expect the
        // inn back with number 12 and icon 25.
        settings.SetString("Category12", "lodging", "POI_ROUTING");
        settings.SetString("Icon12", "25", "POI_ROUTING");
        handler_ = std::make_unique<RouteHandler>(routes_, &pois_, ReadPoiRoutingSettings(settings), gate_);
        return {handler_.get()};
    }

    // The order of these members matters. Handlers() fills pois_ and handler_ and uses routes_ and
    // gate_ while daemon_ is being initialized, so all four must be declared, and thus
    // constructed, before daemon_. Destruction runs the other way: the link goes first, then the
    // daemon, and only then the handler and the service behind it.
    DataRouteService routes_;
    PoiIndex pois_;
    TicketGate gate_{TicketSettings{}};
    std::unique_ptr<RouteHandler> handler_;
    RunningDaemon daemon_;
    ConfiguredProgram configuration_;
    std::unique_ptr<ServerLink> link_;
};

// Gives one entry per maneuver over all legs in driving order. Repeated names are kept, so a ramp
// and the road it leads to show up as two equal entries.
std::vector<std::string> Streets(const CZLTrek& trek) {
    std::vector<std::string> streets;
    for (const TrekLeg& leg : trek.GetLegs())
        for (const CZLManeuver& maneuver : leg.GetManeuvers()) streets.push_back(maneuver.GetStreet().str());
    return streets;
}

// Compares whole names, case included: "Portage" would not match "Portage Avenue".
bool Has(const std::vector<std::string>& streets, const std::string& street) {
    return std::find(streets.begin(), streets.end(), street) != streets.end();
}

// Looks at the first leg only and needs one to exist, so callers assert a result of 0 beforehand.
// The reference points into the trek, which must stay alive while it is used.
const ManeuverList& Maneuvers(const CZLTrek& trek) { return trek.GetLegs().Head()->GetManeuvers(); }

TEST(DataRouteService, RoutesAnAddressToACityAsOneLegWithTheTripTimeInItsFirstManeuver) {
    TownServer server;
    const CZLTrek trek = server.Trip(Address("180 Portage Ave", "Three Rivers", "MI"), City("Centreville", "MI"));
    ASSERT_EQ(trek.GetResult(), 0);

    const TrekLocation& origin = *trek.GetLocations().At(0);
    EXPECT_EQ(origin.GetStatus(), 0);
    // var2 tells how the end was matched. In these tests a street address gives "A", a city "C", a
    // postal code "5" and a position "L".
    EXPECT_EQ(origin.var2.str(), "A");
    EXPECT_EQ(origin.address1.str(), "180 PORTAGE AVENUE");
    EXPECT_EQ(origin.city.str(), "THREE RIVERS");
    EXPECT_EQ(origin.state.str(), "MI");
    EXPECT_EQ(origin.postalCode.str(), "49093");
    EXPECT_EQ(origin.country.str(), "US");
    EXPECT_NEAR(origin.position.Longitude(), -85.6315, 1e-4);
    const TrekLocation& destination = *trek.GetLocations().At(1);
    EXPECT_EQ(destination.GetStatus(), 0);
    EXPECT_EQ(destination.var2.str(), "C");
    EXPECT_EQ(destination.city.str(), "CENTREVILLE");
    EXPECT_EQ(destination.postalCode.str(), "49032");

    // Fastest: along Portage Avenue, up the ramp, the motorway, off again.
    ASSERT_EQ(trek.GetLegs().Count(), 1);
    const ManeuverList& maneuvers = Maneuvers(trek);
    std::vector<int> turns;
    double miles = 0, seconds = 0;
    for (const CZLManeuver& maneuver : maneuvers) {
        turns.push_back(maneuver.GetTurnType());
        miles += maneuver.GetDistance();
        // The first maneuver is left out because its seconds are the total of the trip; adding
        // them would count the others twice. It is recognized by its address, as the loop hands
        // out references to the list's own elements.
        if (&maneuver != maneuvers.Head()) seconds += maneuver.GetSeconds();
        EXPECT_GE(maneuver.GetDirection(), 1);
        EXPECT_LE(maneuver.GetDirection(), 8);
        // A stretch with any length needs two points. A single point is what a part of no length
        // has, which the test with both ends on one edge covers.
        EXPECT_GE(maneuver.GetShape().Count(), 2);
        EXPECT_FALSE(maneuver.GetNarrative().IsEmpty()) << "brief English has sentences too";
    }
    // The codes pair up with the street names checked next: 8 starts out on Portage Avenue, 11 is
    // the ramp called US 131, 4 the motorway itself, 5 the ramp called Clark Street and 3 Clark
    // Street.
    EXPECT_EQ(turns, (std::vector<int>{8, 11, 4, 5, 3}));
    // The ramps are called after the roads they lead to.
    EXPECT_EQ(Streets(trek),
              (std::vector<std::string>{"Portage Avenue", "US 131", "US 131", "Clark Street", "Clark Street"}));
    EXPECT_EQ(maneuvers.Head()->GetDirection(), 8) << "east along Portage Avenue";
    EXPECT_TRUE(maneuvers.Head()->GetStreetChanged());
    EXPECT_GT(miles, 5.0);
    EXPECT_LT(miles, 7.0);
    // The first maneuver holds the whole trip: its own seconds and the others'.
    EXPECT_GT(maneuvers.Head()->GetSeconds(), seconds);
    // What exceeds the others' sum is the first stretch's own time, held below two minutes. If the
    // others took 300 seconds, the first maneuver would have to report more than 300 and less than
    // 420.
    EXPECT_LT(maneuvers.Head()->GetSeconds(), seconds + 120);
    // The shape runs from where the origin meets Portage Avenue to where
    // Centreville's centre meets Clark Street.
    const LatLng first = maneuvers.Head()->GetShape().GetPosition(0);
    const CZLManeuver& last = *maneuvers.At(maneuvers.Count() - 1);
    const LatLng end = last.GetShape().GetPosition(last.GetShape().Count() - 1);
    // Distances are in miles. The located positions lie near the road and not on it, so the ends
    // of the shape can only come close to them, within 0.1 and 0.2.
    EXPECT_LT(first.Distance(origin.position), 0.1);
    EXPECT_LT(end.Distance(destination.position), 0.2);
}

// The great-circle length of a maneuver's shape, in miles.
double ShapeMiles(const CZLManeuver& maneuver) {
    // Sums the gaps between neighbouring points, starting at the second one. A shape with one
    // point or none therefore has length 0.
    double miles = 0;
    for (int i = 1; i < maneuver.GetShape().Count(); ++i)
        miles += maneuver.GetShape().GetPosition(i - 1).Distance(maneuver.GetShape().GetPosition(i));
    return miles;
}

// The end of the first leg, which for a trip without stops is the end of the trip. The leg needs
// at least one maneuver, and that maneuver at least one point.
LatLng LastPoint(const CZLTrek& trek) {
    const CZLManeuver& last = *Maneuvers(trek).At(Maneuvers(trek).Count() - 1);
    return last.GetShape().GetPosition(last.GetShape().Count() - 1);
}

// US 131 runs 6.6 km between its ramps without a node on the way: trips
// start and end where their ends meet it, not at the nearest node.
TEST(DataRouteService, RoutesStartAndEndWhereTheEndsMeetTheRoad) {
    TownServer server;
    const LatLng onMotorway(41.9255, -85.5800);  // the middle of US 131
    const LatLng besideClark(41.9236, -85.5275);
    const CZLTrek trek = server.Trip(At(routing::Coord::FromDegrees(41.9258, -85.5800)),
                                     At(routing::Coord::FromDegrees(besideClark.Latitude(), besideClark.Longitude())));
    ASSERT_EQ(trek.GetResult(), 0);
    const ManeuverList& maneuvers = Maneuvers(trek);
    // The origin was sent at latitude 41.9258, but the road runs at 41.9255, some 33 metres south.
    // The bound of 0.005 miles is about 8 metres, so a shape starting at the point as sent would
    // fail; it has to start on the road. Clark Street is checked the same way on the next line,
    // with about 22 metres between.
    EXPECT_LT(maneuvers.Head()->GetShape().GetPosition(0).Distance(onMotorway), 0.005);
    EXPECT_LT(LastPoint(trek).Distance(LatLng(41.9234, -85.5275)), 0.005);
    EXPECT_EQ(maneuvers.Head()->GetTurnType(), 8);
    EXPECT_EQ(maneuvers.Head()->GetStreet().str(), "US 131");
    EXPECT_EQ(maneuvers.Head()->GetDirection(), 8) << "east, toward Centreville";
    // Each maneuver's distance is the length of its shape, and has one;
    // each one's time (the first's holds the trip's) agrees with its length.
    double miles = 0, seconds = 0;
    for (const CZLManeuver& maneuver : maneuvers) {
        // The allowance grows with the length but never drops below 0.002 miles, so short shapes
        // keep some room. For 2.06 miles it is about 0.006, for 0.13 miles about 0.0023.
        EXPECT_NEAR(maneuver.GetDistance(), ShapeMiles(maneuver), 0.002 + 0.002 * ShapeMiles(maneuver));
        EXPECT_GT(maneuver.GetDistance(), 0.0);
        miles += maneuver.GetDistance();
        if (&maneuver != maneuvers.Head()) seconds += maneuver.GetSeconds();
    }
    // The sum is 2.73 miles. Half of the 6.6 km of US 131 is about 2.05 miles, so a route that
    // began at either node of that edge would miss the value by some two miles, far beyond the
    // 0.02 allowed.
    EXPECT_NEAR(miles, 2.06 + 0.54 + 0.13, 0.02) << "half of US 131, the ramp, Clark Street to its middle";
    // Mostly at the motorway's speed: some two minutes.
    EXPECT_GT(maneuvers.Head()->GetSeconds(), seconds + 60);
    EXPECT_LT(maneuvers.Head()->GetSeconds(), 240);
}

// With both ends inside one edge there is no node between them to route through, so the answer
// must be a piece of that edge and not a detour by way of its ends. Both directions are driven
// because an edge can be travelled either way.
TEST(DataRouteService, BothEndsOnOneEdgeDriveAlongItAlone) {
    TownServer server;
    const LatLng west(41.92525, -85.6000), east(41.92575, -85.5600);  // on US 131
    for (bool eastward : {true, false}) {
        const LatLng from = eastward ? west : east, to = eastward ? east : west;
        const CZLTrek trek = server.Trip(At(routing::Coord::FromDegrees(from.Latitude(), from.Longitude())),
                                         At(routing::Coord::FromDegrees(to.Latitude(), to.Longitude())));
        ASSERT_EQ(trek.GetResult(), 0);
        ASSERT_EQ(Maneuvers(trek).Count(), 1);
        const CZLManeuver& only = *Maneuvers(trek).Head();
        EXPECT_EQ(only.GetTurnType(), 8);
        EXPECT_EQ(only.GetStreet().str(), "US 131");
        // Direction 8 is east and 7 is west. This is a different code from the turn type, where 8
        // marks the start of a leg.
        EXPECT_EQ(only.GetDirection(), eastward ? 8 : 7);
        EXPECT_LT(only.GetShape().GetPosition(0).Distance(from), 0.005);
        EXPECT_LT(LastPoint(trek).Distance(to), 0.005);
        // The road is nearly straight here, so the driven length must match the direct distance.
        // Any trip out to a node and back would add far more than 0.01 miles.
        EXPECT_NEAR(only.GetDistance(), from.Distance(to), 0.01);
    }
    // One point twice: a trip of no length, told by its start alone.
    const CZLTrek still = server.Trip(At(routing::Coord::FromDegrees(41.9255, -85.58)),
                                      At(routing::Coord::FromDegrees(41.9255, -85.58)));
    ASSERT_EQ(still.GetResult(), 0);
    // Answer supplies this maneuver itself when a part yields none: turn type 8 with the start as
    // its only point. Without it the leg would be empty and reading its first maneuver would have
    // nothing to return.
    ASSERT_EQ(Maneuvers(still).Count(), 1);
    EXPECT_EQ(Maneuvers(still).Head()->GetTurnType(), 8);
    EXPECT_EQ(Maneuvers(still).Head()->GetDistance(), 0.0f);
    EXPECT_EQ(Maneuvers(still).Head()->GetShape().Count(), 1);
}

// Unlike the seconds, distances are not totalled in the first maneuver, so all of them are added,
// the first included.
double LegMiles(const TrekLeg& leg) {
    double miles = 0;
    for (const CZLManeuver& maneuver : leg.GetManeuvers()) miles += maneuver.GetDistance();
    return miles;
}

// A trip through stops is answered as one leg per part, each told as a
// drive of its own (a start maneuver, its own time in its first maneuver),
// the same legs as the parts asked alone; a stop that is not found fails
// the trip and says which stop it was.
TEST(DataRouteService, StopsOnTheWayAnswerOneLegPerPart) {
    TownServer server;
    const routing::Coord motorway = routing::Coord::FromDegrees(41.9258, -85.5800);
    const routing::Coord besideClark = routing::Coord::FromDegrees(41.9236, -85.5275);
    std::vector<std::unique_ptr<TrekLocation>> locations;
    locations.push_back(Address("180 Portage Ave", "Three Rivers", "MI"));
    locations.push_back(At(motorway));
    locations.push_back(At(besideClark));
    const CZLTrek trek = server.Trip(std::move(locations));
    ASSERT_EQ(trek.GetResult(), 0);
    ASSERT_EQ(trek.GetLocations().Count(), 3);
    for (const TrekLocation& location : trek.GetLocations()) EXPECT_EQ(location.GetStatus(), 0);
    ASSERT_EQ(trek.GetLegs().Count(), 2);

    // Answer routes each pair of neighbouring stops with a search of its own, so the two parts
    // asked as separate trips are a proper yardstick for the two legs.
    const CZLTrek first = server.Trip(Address("180 Portage Ave", "Three Rivers", "MI"), At(motorway));
    const CZLTrek second = server.Trip(At(motorway), At(besideClark));
    ASSERT_EQ(first.GetResult(), 0);
    ASSERT_EQ(second.GetResult(), 0);
    // These pointers lead into trek, first and second, which all live to the end of the test.
    const TrekLeg* legs[] = {trek.GetLegs().At(0), trek.GetLegs().At(1)};
    const TrekLeg* alone[] = {first.GetLegs().Head(), second.GetLegs().Head()};
    for (int i = 0; i < 2; ++i) {
        const ManeuverList& maneuvers = legs[i]->GetManeuvers();
        ASSERT_GT(maneuvers.Count(), 0) << "leg " << i;
        EXPECT_EQ(maneuvers.Head()->GetTurnType(), 8) << "leg " << i << " starts out";
        EXPECT_EQ(maneuvers.Count(), alone[i]->GetManeuvers().Count()) << "leg " << i;
        EXPECT_NEAR(LegMiles(*legs[i]), LegMiles(*alone[i]), 0.01) << "leg " << i;
        // The times are compared exactly, since the same search over the same ends should give the
        // same total, while the miles are sums of several values and get a small tolerance.
        EXPECT_EQ(maneuvers.Head()->GetSeconds(), alone[i]->GetManeuvers().Head()->GetSeconds()) << "leg " << i;
    }
    // The second leg starts where the first ended: at the stop.
    const CZLManeuver& firstEnd = *legs[0]->GetManeuvers().At(legs[0]->GetManeuvers().Count() - 1);
    const LatLng arrived = firstEnd.GetShape().GetPosition(firstEnd.GetShape().Count() - 1);
    // Leg 0 must end where leg 1 begins, or the drawn route would have a gap at the stop. That
    // common point lies on US 131 at latitude 41.9255, not at the 41.9258 that was sent.
    EXPECT_LT(arrived.Distance(legs[1]->GetManeuvers().Head()->GetShape().GetPosition(0)), 0.005);
    EXPECT_LT(arrived.Distance(LatLng(41.9255, -85.5800)), 0.005) << "where the stop meets US 131";

    std::vector<std::unique_ptr<TrekLocation>> lost;
    lost.push_back(City("Three Rivers", "MI"));
    lost.push_back(City("Nowhereville", "MI"));
    lost.push_back(City("Centreville", "MI"));
    const CZLTrek failed = server.Trip(std::move(lost));
    EXPECT_EQ(failed.GetResult(), 1);
    EXPECT_EQ(failed.GetLegs().Count(), 0);
    ASSERT_EQ(failed.GetLocations().Count(), 3);
    EXPECT_EQ(failed.GetLocations().At(0)->GetStatus(), 0);
    EXPECT_EQ(failed.GetLocations().At(1)->GetStatus(), 4);
    // The end after the lost one still has its status because Answer locates every location before
    // it refuses the trip. The result is 1 and not 10, as nothing was ambiguous.
    EXPECT_EQ(failed.GetLocations().At(2)->GetStatus(), 0);
}

// The helpers for making locations leave the number unset, so an answer of zeros means that the
// ordering step did not number the stops.
std::vector<int> Numbers(const CZLTrek& trek) {
    std::vector<int> numbers;
    for (const TrekLocation& location : trek.GetLocations()) numbers.push_back(location.number);
    return numbers;
}

// Adds only the first maneuver of each leg, which already holds that leg's total. Every leg must
// therefore have at least one maneuver.
double TripSeconds(const CZLTrek& trek) {
    double seconds = 0;
    for (const TrekLeg& leg : trek.GetLegs()) seconds += leg.GetManeuvers().Head()->GetSeconds();
    return seconds;
}

// With the best-order option the stops come back in the order visited,
// each numbered with its place in the request, and the legs follow that
// order; without it, or when the order sent is already best, nothing moves.
TEST(DataRouteService, TheBestOrderOptionVisitsTheStopsInTheLeastOrder) {
    TownServer server;
    const routing::Coord motorway = routing::Coord::FromDegrees(41.9258, -85.5800);
    const routing::Coord besideClark = routing::Coord::FromDegrees(41.9236, -85.5275);
    // Origin and destination stay fixed and only the two stops between them trade places. The
    // motorway stop lies nearer to the origin, so sending Clark Street first asks for a drive out,
    // back and out again.
    auto trip = [&](bool clarkFirst, uint32_t flags) {
        std::vector<std::unique_ptr<TrekLocation>> locations;
        locations.push_back(Address("180 Portage Ave", "Three Rivers", "MI"));
        locations.push_back(At(clarkFirst ? besideClark : motorway));
        locations.push_back(At(clarkFirst ? motorway : besideClark));
        locations.push_back(City("Centreville", "MI"));
        return server.Trip(std::move(locations), flags);
    };
    const struct {
        int line;
        bool clarkFirst;
        uint32_t flags;
        // Read {1, 3, 2, 4} as: the stop visited second was sent third. An order that is already
        // best is still numbered, 1 to 4, whereas zeros are expected when the option is not set.
        std::vector<int> numbers;
    } cases[] = {
        {__LINE__, true, kBriefEnglish | kTrekFastest | kTrekBestStopOrder, {1, 3, 2, 4}},
        {__LINE__, true, kBriefEnglish | kTrekShortest | kTrekBestStopOrder, {1, 3, 2, 4}},
        {__LINE__, false, kBriefEnglish | kTrekFastest | kTrekBestStopOrder, {1, 2, 3, 4}},
        {__LINE__, true, kBriefEnglish | kTrekFastest, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const CZLTrek trek = trip(c.clarkFirst, c.flags);
        ASSERT_EQ(trek.GetResult(), 0) << "line " << c.line;
        EXPECT_EQ(Numbers(trek), c.numbers) << "line " << c.line;
        ASSERT_EQ(trek.GetLegs().Count(), 3) << "line " << c.line;
        // Each leg ends where the location after it meets the road.
        const bool motorwayFirst = c.numbers[1] == 3 || !c.clarkFirst;
        const TrekLeg& first = *trek.GetLegs().Head();
        const CZLManeuver& arrival = *first.GetManeuvers().At(first.GetManeuvers().Count() - 1);
        const LatLng reached = arrival.GetShape().GetPosition(arrival.GetShape().Count() - 1);
        // The motorway stop comes first either because ordering moved it up (numbers[1] is 3) or
        // because it was sent first. In the last case neither holds: numbers[1] is 0 and Clark
        // Street was sent first, so Clark Street is expected.
        const routing::Coord expected = motorwayFirst ? motorway : besideClark;
        EXPECT_LT(reached.Distance(LatLng(expected.LatDegrees(), expected.LonDegrees())), 0.05) << "line " << c.line;
        const LatLng located = trek.GetLocations().At(1)->position;
        // The two bounds differ on purpose. The leg ends on the road, up to some 33 metres or 0.02
        // miles from the stop, which 0.05 allows; the location itself must come back at the
        // position sent.
        EXPECT_LT(located.Distance(LatLng(expected.LatDegrees(), expected.LonDegrees())), 0.001) << "line " << c.line;
    }
    // Ordered, the trip takes less time than in the order sent.
    const CZLTrek asSent = trip(true, kBriefEnglish | kTrekFastest);
    const CZLTrek ordered = trip(true, kBriefEnglish | kTrekFastest | kTrekBestStopOrder);
    // The margin of a minute keeps a mere rounding difference from passing as a gain. The order
    // sent covers the way between the two stops more than once.
    EXPECT_LT(TripSeconds(ordered), TripSeconds(asSent) - 60);

    // An ambiguous stop: the locations as sent, with their candidates.
    std::vector<std::unique_ptr<TrekLocation>> ambiguous;
    ambiguous.push_back(City("Three Rivers", "MI"));
    ambiguous.push_back(City("Springfield", ""));
    ambiguous.push_back(At(motorway));
    ambiguous.push_back(City("Centreville", "MI"));
    const CZLTrek unresolved = server.Trip(std::move(ambiguous), kBriefEnglish | kTrekFastest | kTrekBestStopOrder);
    EXPECT_EQ(unresolved.GetResult(), 10);
    // Answer returns on the unresolved stop before it reaches the ordering step, so no location is
    // moved or numbered even though the option is set.
    EXPECT_EQ(Numbers(unresolved), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_GT(unresolved.GetLocations().At(1)->GetCandidates().Count(), 1);

    // Nine stops are more than are ordered: visited as sent.
    std::vector<std::unique_ptr<TrekLocation>> many;
    many.push_back(Address("180 Portage Ave", "Three Rivers", "MI"));
    // The stops alternate between Clark Street for even i and the motorway for odd i, a clearly
    // wasteful order that ordering would change. Together with the two ends they make 11 locations
    // and so 10 legs.
    for (int i = 0; i < 9; ++i) many.push_back(At(i % 2 ? motorway : besideClark));
    many.push_back(City("Centreville", "MI"));
    const CZLTrek nine = server.Trip(std::move(many), kBriefEnglish | kTrekFastest | kTrekBestStopOrder);
    ASSERT_EQ(nine.GetResult(), 0);
    EXPECT_EQ(Numbers(nine), std::vector<int>(11, 0));
    EXPECT_EQ(nine.GetLegs().Count(), 10);
}

TEST(DataRouteService, EveryLocationStatusAndItsCandidatesReachTheClient) {
    TownServer server;
    struct Case {
        int line;
        // The unique_ptr makes a case movable but not copyable, which is why the loop takes the
        // cases by non-const reference and each origin can be used once.
        std::unique_ptr<TrekLocation> origin;
        int32_t result;
        int32_t status;
        const char* quality;
        std::vector<std::string> candidates;  // address, else city, of each
    };
    // Statuses 1, 2, 3 and 123456 are the ambiguous ones, for city, street, block and postal code,
    // and all give result 10; status 4 gives result 1. The last case is special: its position does
    // resolve, but no road lies within 50 km, so Answer itself turns the status into 4.
    Case cases[] = {
        {__LINE__, City("Springfield", ""), 10, 1, "", {"SPRINGFIELD", "SPRINGFIELD"}},
        {__LINE__,
         Address("5 Main Street", "Three Rivers", "MI"),
         10,
         2,
         "",
         {"NORTH MAIN STREET", "SOUTH MAIN STREET"}},
        {__LINE__,
         Address("900 Portage Avenue", "Three Rivers", "MI"),
         10,
         3,
         "",
         {"100-199 PORTAGE AVENUE", "200-299 PORTAGE AVENUE"}},
        {__LINE__, Address("", "", "", "4909"), 10, 123456, "", {"49093", "49094"}},
        {__LINE__, City("Nowhere", "MI"), 1, 4, "", {}},
        {__LINE__, Address("5 Elm Street", "Three Rivers", "MI"), 1, 4, "", {}},
        {__LINE__, Address("", "", "", "49093"), 0, 0, "5", {}},
        {__LINE__, Address("12 Clark Street", "Centreville", "MI"), 0, 0, "I", {}},
        {__LINE__, At(routing::Coord::FromDegrees(41.9461, -85.6301)), 0, 0, "L", {}},
        {__LINE__, At(routing::Coord::FromDegrees(10, 10)), 1, 4, "", {}},  // far from every road
    };
    for (Case& c : cases) {
        // The destination resolves in every case, so the result depends on the origin alone.
        const CZLTrek trek = server.Trip(std::move(c.origin), City("Centreville", "MI"));
        EXPECT_EQ(trek.GetResult(), c.result) << "line " << c.line;
        ASSERT_EQ(trek.GetLocations().Count(), 2) << "line " << c.line;
        const TrekLocation& origin = *trek.GetLocations().At(0);
        EXPECT_EQ(origin.GetStatus(), c.status) << "line " << c.line;
        // An origin that cannot be used must not keep the destination from being located, so the
        // client can show the state of both ends at once.
        EXPECT_EQ(trek.GetLocations().At(1)->GetStatus(), 0) << "line " << c.line;
        if (c.status == 0) {
            EXPECT_EQ(origin.var2.str(), c.quality) << "line " << c.line;
        }
        std::vector<std::string> candidates;
        for (const Place& candidate : origin.GetCandidates()) {
            // Picks the text that tells the candidates apart: the address if there is one, the
            // postal code only for an ambiguous postal code, otherwise the city. The check on the
            // status matters because a city candidate that also had a postal code would otherwise
            // be compared by the wrong field.
            candidates.push_back(candidate.address1.IsEmpty() ? (candidate.postalCode.IsEmpty() || c.status != 123456
                                                                     ? candidate.city.str()
                                                                     : candidate.postalCode.str())
                                                              : candidate.address1.str());
            EXPECT_TRUE(candidate.HasValidPosition()) << "line " << c.line;
            EXPECT_FALSE(candidate.state.IsEmpty()) << "line " << c.line;
        }
        // The order of the candidates is not part of what is tested, so they are sorted; the lists
        // in the cases must be written in sorted order to match.
        std::sort(candidates.begin(), candidates.end());
        EXPECT_EQ(candidates, c.candidates) << "line " << c.line;
        EXPECT_EQ(trek.GetLegs().Count(), c.result == 0 ? 1 : 0) << "line " << c.line;
    }
}

// A city that the state lacks but for a slip of typing comes back as a
// city list of one, marked as near misses; a list of several cities of the
// very name typed is not marked, and neither is any candidate.
TEST(DataRouteService, AMisspelledCityIsAnsweredWithItsNearMissesMarkedSo) {
    TownServer server;
    const CZLTrek guessed = server.Trip(City("Thre Rivers", "MI"), City("Centreville", "MI"));
    // A single near miss is still only offered, not taken: the trip is refused as ambiguous
    // although there is just one city to choose from.
    EXPECT_EQ(guessed.GetResult(), 10);
    const TrekLocation& origin = *guessed.GetLocations().At(0);
    EXPECT_EQ(origin.GetStatus(), 1);
    EXPECT_TRUE(HasNearMisses(origin));
    // The mark travels in var3 of the location, while the var3 of the candidate stays empty, so
    // the candidate can be taken over without carrying the mark along.
    EXPECT_EQ(origin.var3.str(), "NEAR_MISS");
    ASSERT_EQ(origin.GetCandidates().Count(), 1);
    const Place& guess = *origin.GetCandidates().Head();
    EXPECT_EQ(guess.city.str(), "THREE RIVERS");
    EXPECT_EQ(guess.state.str(), "MI");
    EXPECT_TRUE(guess.HasValidPosition());
    EXPECT_TRUE(guess.var3.IsEmpty());
    EXPECT_EQ(guessed.GetLegs().Count(), 0);

    // The counterpart: status 1 again, but the cities found bear the very name typed, so a client
    // can tell the two lists apart only by the mark.
    const CZLTrek several = server.Trip(City("Springfield", ""), City("Centreville", "MI"));
    const TrekLocation& springfield = *several.GetLocations().At(0);
    EXPECT_EQ(springfield.GetStatus(), 1);
    EXPECT_EQ(springfield.GetCandidates().Count(), 2);
    EXPECT_FALSE(HasNearMisses(springfield));
    EXPECT_TRUE(springfield.var3.IsEmpty());

    // A name with no close match gets status 4 and no mark, not a list of poor guesses.
    const CZLTrek unknown = server.Trip(City("Nowhere", "MI"), City("Centreville", "MI"));
    EXPECT_EQ(unknown.GetLocations().At(0)->GetStatus(), 4);
    EXPECT_FALSE(HasNearMisses(*unknown.GetLocations().At(0)));
}

TEST(DataRouteService, ACandidateChosenByPositionKeepsItsAddress) {
    TownServer server;
    // This stands for a user picking a block from the list of an ambiguous address. At sets USING
    // 1, so the position decides and the address text is not looked up again; it has to survive in
    // the answer while the missing postal code is filled in.
    auto chosen = At(routing::Coord::FromDegrees(41.9420, -85.6325));
    chosen->address1 = "100-199 PORTAGE AVENUE";
    chosen->city = "THREE RIVERS";
    chosen->state = "MI";
    const CZLTrek trek = server.Trip(std::move(chosen), City("Centreville", "MI"));
    ASSERT_EQ(trek.GetResult(), 0);
    const TrekLocation& origin = *trek.GetLocations().At(0);
    EXPECT_EQ(origin.address1.str(), "100-199 PORTAGE AVENUE");
    EXPECT_EQ(origin.postalCode.str(), "49093") << "what it lacked is filled in";
    EXPECT_EQ(origin.var2.str(), "L");
    EXPECT_NEAR(origin.position.Longitude(), -85.6325, 1e-4);
}

TEST(DataRouteService, FastestAndShortestTakeTheirOwnRoads) {
    TownServer server;
    // US 131 is the faster road and Old Centreville Road the shorter one. Avoiding ramps has the
    // same effect as avoiding major highways, because the route onto US 131 goes over a ramp.
    const struct {
        int line;
        uint32_t flags;
        bool motorway;
    } cases[] = {
        {__LINE__, kBriefEnglish | kTrekFastest, true},
        {__LINE__, kBriefEnglish | kTrekShortest, false},
        {__LINE__, kBriefEnglish | kTrekFastest | kTrekAvoidMajorHighways, false},
        {__LINE__, kBriefEnglish | kTrekFastest | kTrekAvoidRamps, false},
    };
    for (const auto& c : cases) {
        const CZLTrek trek =
            server.Trip(Address("", "Three Rivers", "MI", "49093"), City("Centreville", "MI"), c.flags);
        ASSERT_EQ(trek.GetResult(), 0) << "line " << c.line;
        const std::vector<std::string> streets = Streets(trek);
        EXPECT_EQ(Has(streets, "US 131"), c.motorway) << "line " << c.line;
        // The roads exclude each other: every case must use exactly one of them, so a route over
        // both or neither fails.
        EXPECT_EQ(Has(streets, "Old Centreville Road"), !c.motorway) << "line " << c.line;
    }
}

TEST(DataRouteService, EveryAvoidBitLeavesItsClassOutWhereAnotherRouteExists) {
    TownServer server;
    // Each ladder joins its two ends by a direct road of one class and by Detour Road. The run
    // without the bit proves that the direct road is what the shortest route takes, so its absence
    // in the second run is due to the bit. A new ladder therefore needs a direct way shorter than
    // its detour.
    for (const test_town::Ladder& ladder : test_town::Ladders()) {
        for (bool avoid : {false, true}) {
            const uint32_t flags = kBriefEnglish | kTrekShortest | (avoid ? ladder.avoidBit : 0);
            const CZLTrek trek =
                server.Trip(At(test_town::LadderWest(ladder)), At(test_town::LadderEast(ladder)), flags);
            ASSERT_EQ(trek.GetResult(), 0) << ladder.direct;
            const std::vector<std::string> streets = Streets(trek);
            EXPECT_EQ(Has(streets, ladder.direct), !avoid) << ladder.direct << (avoid ? " avoided" : "");
            EXPECT_EQ(Has(streets, "Detour Road"), avoid) << ladder.direct << (avoid ? " avoided" : "");
        }
    }
    // Avoiding ferries still reaches an island that only a ferry serves.
    const CZLTrek island = server.Trip(At(test_town::IslandShore()), At(test_town::IslandLanding()),
                                       kBriefEnglish | kTrekFastest | kTrekAvoidFerries);
    ASSERT_EQ(island.GetResult(), 0);
    std::vector<int> turns;
    for (const CZLManeuver& maneuver : Maneuvers(island)) turns.push_back(maneuver.GetTurnType());
    // The codes match the streets on the next line: 8 starts on Shore Road, 9 boards the ferry and
    // 10 goes on along Island Road. Avoiding a class thus makes it a last resort and does not
    // close it.
    EXPECT_EQ(turns, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(Streets(island), (std::vector<std::string>{"Shore Road", "Island Ferry", "Island Road"}));
}

TEST(DataRouteService, NarrativeInTheRequestedLanguage) {
    TownServer server;
    // Languages 2 to 5 are French, German, Italian and Spanish; 0, 7 and 10 must read the same as
    // English, number 1. Without the brief flag a sentence with the distance follows, in the
    // language's own number style: 0.08 in English but 0,08 in French.
    const struct {
        int line;
        uint32_t language;
        bool brief;
        const char* first;  // the first maneuver's sentence
    } cases[] = {
        {__LINE__, 1, true, "Start out going east on Portage Avenue toward US 131."},
        {__LINE__, 0, true, "Start out going east on Portage Avenue toward US 131."},
        {__LINE__, 10, true, "Start out going east on Portage Avenue toward US 131."},
        {__LINE__, 7, true, "Start out going east on Portage Avenue toward US 131."},  // no sentences of its own
        {__LINE__, 1, false, "Start out going east on Portage Avenue toward US 131. Go 0.08 miles."},
        {__LINE__, 7, false, "Start out going east on Portage Avenue toward US 131. Go 0.08 miles."},
        {__LINE__, 2, true, "Partez vers l'est sur Portage Avenue en direction de US 131."},
        {__LINE__, 2, false, "Partez vers l'est sur Portage Avenue en direction de US 131. Parcourez 0,08 miles."},
        {__LINE__, 3, true, "Richtung Osten auf Portage Avenue in Richtung US 131 losfahren."},
        {__LINE__, 4, true, "Partire verso est su Portage Avenue in direzione di US 131."},
        {__LINE__, 5, true, "Salga hacia el este por Portage Avenue en dirección a US 131."},
    };
    for (const auto& c : cases) {
        // The flags are put together afresh because kBriefEnglish already holds language 1. Adding
        // French to it would give 1 | 2 = 3, which is German, and the brief flag could not be left
        // out.
        const uint32_t flags = kTrekHighlight | kTrekFastest | (c.brief ? uint32_t{kTrekBriefNarrative} : 0u) |
                               (c.language << kTrekLanguageShift);
        const CZLTrek trek =
            server.Trip(Address("180 Portage Ave", "Three Rivers", "MI"), City("Centreville", "MI"), flags);
        ASSERT_EQ(trek.GetResult(), 0) << "line " << c.line;
        const ManeuverList& maneuvers = Maneuvers(trek);
        EXPECT_EQ(maneuvers.Head()->GetNarrative().str(), c.first) << "line " << c.line;
        for (const CZLManeuver& maneuver : maneuvers) EXPECT_FALSE(maneuver.GetNarrative().IsEmpty()) << c.line;
    }
}

TEST(DataRouteService, PoiRoutingAnswersTheDataSetsPoisAsCandidates) {
    TownServer server;
    // The program sends the centre as the user typed it; a centre chosen
    // earlier comes with its position.
    const struct {
        int line;
        bool withPosition;
    } cases[] = {
        {__LINE__, true},
        {__LINE__, false},
    };
    for (const auto& c : cases) {
        CZLTrek trek;
        // The first location only holds the place where the answer goes; the search runs around
        // the second. Denver is not where the inn is found, so a search around the wrong location
        // would not pass.
        auto placeholder = City("Denver", "CO");
        placeholder->number = 1;
        placeholder->SetUsing(kUsingPoiRouting);
        trek.AddLocation(std::move(placeholder));
        auto centre = City("Three Rivers", "MI");
        centre->number = 12;
        centre->country = "United States";
        // Without a position the centre has to be located from its texts, here with the country
        // spelled out. Both ways must find the same inn.
        if (c.withPosition) centre->position = LatLng(41.9439, -85.6325);
        centre->SetUsing(kUsingPoiRouting);
        trek.AddLocation(std::move(centre));
        trek.SetFlag(kTrekSingleEndPoiSearch);
        trek.SetServerLink(&server.Link());
        ASSERT_EQ(trek.Route(), 0) << "line " << c.line;
        const TrekLocation& first = *trek.GetLocations().Head();
        // Status 5 on the first location says that its candidates are POIs, to be chosen from like
        // the candidates of an ambiguous address.
        EXPECT_EQ(first.GetStatus(), 5) << "line " << c.line;
        ASSERT_EQ(first.GetCandidates().Count(), 1) << "line " << c.line;
        const Place& inn = *first.GetCandidates().Head();
        EXPECT_EQ(inn.name.str(), "Riverside Inn");
        // The name comes from the POI data in mixed case, unlike the "THREE RIVERS" that located
        // cities come back with.
        EXPECT_EQ(inn.city.str(), "Three Rivers");
        EXPECT_EQ(inn.iconId, 25);
        EXPECT_EQ(inn.number, 12);
    }
}

TEST(DataRouteService, PoiRoutingAroundAnUnknownOrAmbiguousCentreFindsNothing) {
    TownServer server;
    for (const char* city : {"Nowhere Town", "Springfield"}) {
        CZLTrek trek;
        auto placeholder = City("Denver", "CO");
        placeholder->SetUsing(kUsingPoiRouting);
        trek.AddLocation(std::move(placeholder));
        // No state and no position are given, so the centre can be found by its name only:
        // "Nowhere Town" matches nothing and "Springfield" matches two cities.
        auto centre = City(city, "");
        centre->number = 12;
        centre->SetUsing(kUsingPoiRouting);
        trek.AddLocation(std::move(centre));
        trek.SetFlag(kTrekSingleEndPoiSearch);
        trek.SetServerLink(&server.Link());
        ASSERT_EQ(trek.Route(), 0) << city;
        // An ambiguous centre is reported just like an unknown one, as status 4 without
        // candidates. The client gets no list of cities here, since candidates of a POI search are
        // read as POIs.
        EXPECT_EQ(trek.GetLocations().Head()->GetStatus(), 4) << city;
        EXPECT_EQ(trek.GetLocations().Head()->GetCandidates().Count(), 0) << city;
    }
}

}  // namespace
}  // namespace hodomex

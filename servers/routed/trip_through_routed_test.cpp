// Whole requests of the program (TripApplication::Run) against routed's
// handler and route service over the test town on 127.0.0.1: a route with
// the server's sentences (in the page language, or with detail) and totals,
// and the page conditions of the ambiguities and failures the server
// reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/request_fixture_for_tests.h"
#include "base/url_encode.h"
#include "driver/trip_application.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/poi/poi_index.h"
#include "servers/poi/route_data_pois.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/route_bounds.h"
#include "servers/routed/route_handler.h"
#include "servers/routed/test_town_for_tests.h"

namespace hodomex {
namespace {

// Exercises the client program and the route server together: each query is run by a
// TripApplication inside the test process, which reaches a RunningDaemon over a local port written
// into its ini file. The page template prints one marker line per condition that holds, so a test
// compares a few words instead of HTML. After a page is returned the application stays alive, and
// tests read the trip, its maneuvers and its ends from it. The town data is built on first use and
// shared by the tests, since the service only reads it through a const reference.
const routing::RouteData& Town() {
    static const routing::RouteData data = test_town::MakeTown();
    return data;
}

// The town's POIs, for the searches around an end.
struct TownPoiIndex {
    PoiIndex index;
    TownPoiIndex() { AddRouteDataPois(Town(), index); }
};
const PoiIndex& TownPois() {
    static const TownPoiIndex pois;
    return pois.index;
}

// The program's identifiers of the categories searched around an end, as
// the server maps them.
PoiRoutingSettings TownPoiRouting() {
    ConfiguredProgram settings;
    settings.SetString("Category1", "fuel", "POI_ROUTING");
    settings.SetString("Category2", "lodging", "POI_ROUTING");
    settings.SetString("Category4", "cafe", "POI_ROUTING");
    return ReadPoiRoutingSettings(settings);
}

class TripThroughRouted : public RequestFixture {
protected:
    explicit TripThroughRouted(RouteBounds bounds = {})
        : routes_(Town()), handler_(routes_, &TownPois(), TownPoiRouting(), gate_, bounds), daemon_({&handler_}) {}

    void SetUp() override {
        RequestFixture::SetUp();
        WriteFile("kxhodomex.ini",
                  "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[GLRD_OPTIONS]\nAcceptGeocodes = ZIP\n"
                  "[TREK_CLIENT]\nServerIPName = 127.0.0.1\nClientTimeout = 10\nServerPort = " +
                      std::to_string(daemon_.Port()) +
                      "\n[NAVD_POI_ROUTING_CLIENT]\nServerIPName = 127.0.0.1\nClientTimeout = 10\nServerPort = " +
                      std::to_string(daemon_.Port()) + "\n[ROUTEPOICATS]\nPC1 = Fuel:1\nPC2 = Lodging:2\nPC3 = Cafes:4\n");
        WriteFile("pages/trip.html",
                  "<!$GEO_IF results>\nresults\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_street_ambig>\nstreet ambiguous\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_block_ambig>\nblock ambiguous\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_zip_ambig>\nzip ambiguous\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_near_miss>\nnear miss\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_ambig>\norigin ambiguous\n<!$GEO_IF END>\n"
                  "<!$GEO_IF origin_address_quality>\norigin address\n<!$GEO_IF END>\n"
                  "<!$GEO_IF dest_city_quality>\ndestination city\n<!$GEO_IF END>\n"
                  "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n");
    }

    // Runs the request; the page without its header and trailing blank lines.
    std::string Page(const std::string& query) {
        Get(query.c_str());
        // A fresh application for each request keeps one query's trip out of the next when a test
        // calls Page in a loop.
        application_ = std::make_unique<TripApplication>();
        testing::internal::CaptureStdout();
        application_->Run();
        std::string page = testing::internal::GetCapturedStdout();
        const std::string header = "Content-type: text/html\n\n";
        EXPECT_EQ(page.rfind(header, 0), 0u) << page;
        // The check above does not stop the test, so this also runs on a wrong header; erase
        // clamps the count, so a short page just becomes empty.
        page.erase(0, header.size());
        while (!page.empty() && page.front() == '\n') page.erase(0, 1);
        while (!page.empty() && page.back() == '\n') page.pop_back();
        return page;
    }
    // Reads the trip of the latest Page call, so Page has to run first: until then application_ is
    // null.
    std::vector<std::string> Sentences() const {
        std::vector<std::string> sentences;
        for (const CZLManeuver& maneuver : application_->Trip().maneuvers)
            sentences.push_back(maneuver.GetNarrative().str());
        return sentences;
    }

    // Keep this order: handler_ needs routes_ and gate_, and daemon_ needs handler_. Destruction
    // runs in reverse, so the daemon goes before what it serves.
    DataRouteService routes_;
    TicketGate gate_{TicketSettings{}};
    RouteHandler handler_;
    RunningDaemon daemon_;
    std::unique_ptr<TripApplication> application_;
};

// "link=trip" picks pages/trip.html. House number 180 is one of the town's address points, so this
// end resolves to an address.
const char* kFromPortage = "link=trip&ADDR_ORIGIN=180+Portage+Ave&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI";
const char* kToCentreville = "&CITY_DESTINATION=Centreville&STATE_DESTINATION=MI";

TEST_F(TripThroughRouted, ARouteGetsTheServersEnglishSentencesAndTotals) {
    EXPECT_EQ(Page(std::string(kFromPortage) + kToCentreville), "results\norigin address\ndestination city");
    EXPECT_EQ(Sentences(), (std::vector<std::string>{"Start out going east on Portage Avenue toward US 131.",
                                                     "Take the US 131 ramp.", "Merge onto US 131.",
                                                     "Take the Clark Street exit.", "Go straight onto Clark Street."}));
    const TripState& trip = application_->Trip();
    EXPECT_GT(trip.totalDistance, 5.0f);
    EXPECT_LT(trip.totalDistance, 7.0f);
    // The total time comes from the first maneuver: the whole trip.
    EXPECT_EQ(trip.totalTimeText.str(), std::to_string(trip.totalTime) + " minutes");
    EXPECT_GE(trip.totalTime, 6);
    EXPECT_LE(trip.totalTime, 10);
    const TrekLocation* origin = trip.ResultLocation(0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->address1.str(), "180 PORTAGE AVENUE");
    EXPECT_EQ(origin->postalCode.str(), "49093");
    EXPECT_FALSE(trip.routeShapePoints.empty());
}

TEST_F(TripThroughRouted, TheServersSentencesInThePageLanguageOrWithDetail) {
    const struct {
        int line;
        const char* options;
        const char* first;
    } cases[] = {
        {__LINE__, "&LangOpt=fr", "Partez vers l'est sur Portage Avenue en direction de US 131."},
        {__LINE__, "&LangOpt=de", "Richtung Osten auf Portage Avenue in Richtung US 131 losfahren."},
        {__LINE__, "&LangOpt=es&DetailedNarr=1",
         "Salga hacia el este por Portage Avenue en dirección a US 131. Recorra 0,08 millas."},
        {__LINE__, "&LangOpt=it", "Partire verso est su Portage Avenue in direzione di US 131."},
        {__LINE__, "&DetailedNarr=1", "Start out going east on Portage Avenue toward US 131. Go 0.08 miles."},
        {__LINE__, "&LangOpt=en", "Start out going east on Portage Avenue toward US 131."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Page(std::string(kFromPortage) + kToCentreville + c.options),
                  "results\norigin address\ndestination city")
            << "line " << c.line;
        const std::vector<std::string> sentences = Sentences();
        ASSERT_EQ(sentences.size(), 5u) << "line " << c.line;
        EXPECT_EQ(sentences[0], c.first) << "line " << c.line;
    }
}

TEST_F(TripThroughRouted, AmbiguousAndUnknownEndsShowTheirConditions) {
    const struct {
        int line;
        const char* origin;
        const char* page;
    } cases[] = {
        {__LINE__, "ADDR_ORIGIN=5+Main+Street&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI",
         "street ambiguous\norigin ambiguous\ndestination city"},
        {__LINE__, "ADDR_ORIGIN=900+Portage+Avenue&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI",
         "block ambiguous\norigin ambiguous\ndestination city"},
        {__LINE__, "ZO=4909&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI", "zip ambiguous\ndestination city"},
        {__LINE__, "CITY_ORIGIN=Springfield&OCC=US", "origin ambiguous\ndestination city"},
        {__LINE__, "CITY_ORIGIN=Thre+Rivers&STATE_ORIGIN=MI", "near miss\norigin ambiguous\ndestination city"},
        {__LINE__, "CITY_ORIGIN=Nowhere&STATE_ORIGIN=MI", "destination city\nfailed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Page(std::string("link=trip&") + c.origin + kToCentreville), c.page) << "line " << c.line;
        EXPECT_TRUE(application_->Trip().maneuvers.Count() == 0) << "line " << c.line;
    }
}

// The lists of candidates name each place once: a city by its name, state
// and county, a street by its name and town.
TEST_F(TripThroughRouted, CandidateListsNameEachPlaceOnce) {
    WriteFile("pages/lists.html",
              "<!$GEO_OUTPUT origin_city_ambig_list>\n<!$GEO_OUTPUT origin_street_ambig_list>\n");
    const std::string cities = Page(std::string("link=lists&CITY_ORIGIN=Springfield&OCC=US") + kToCentreville);
    EXPECT_NE(cities.find(">SPRINGFIELD, IL</OPTION>"), std::string::npos) << cities;
    // The closing tag in the pattern makes the label match to its end. Only the town's postal
    // codes carry a county, and they are all in MI, so the Illinois entry has none.
    EXPECT_NE(cities.find(">SPRINGFIELD, MI, ST. JOSEPH</OPTION>"), std::string::npos) << cities;
    const std::string streets = Page(std::string("link=lists&ADDR_ORIGIN=5+Main+Street&CITY_ORIGIN=Three+Rivers"
                                                 "&STATE_ORIGIN=MI") +
                                     kToCentreville);
    EXPECT_NE(streets.find(">NORTH MAIN STREET, THREE RIVERS, MI, 49093, ST. JOSEPH, US</OPTION>"), std::string::npos)
        << streets;
    EXPECT_NE(streets.find(">SOUTH MAIN STREET, THREE RIVERS, MI,"), std::string::npos) << streets;
}

// "The nearest ..." at an end: the places found are offered; a category
// with nothing nearby says so for that end, and the page does not blame the
// route for it.
TEST_F(TripThroughRouted, ANearestPlaceSearchAtAnEndOffersThePlacesOrSaysNoneIsNear) {
    std::string dictionary;  // message N reads "mN"
    for (int n = 0; n < 50; ++n) dictionary += std::to_string(n) + ":m" + std::to_string(n) + "\n\n";
    WriteFile("pages/kxhodomex.dct", dictionary);
    WriteFile("pages/trip.html",
              "<!$GEO_IF origin_poi_ambig>\nplaces found\n<!$GEO_IF END>\n"
              "<!$GEO_IF results>\nresults\n<!$GEO_IF END>\n"
              "general:\n<!$GEO_OUTPUT general_message>\norigin:\n<!$GEO_OUTPUT origin_message>\n"
              "<!$GEO_OUTPUT origin_poi_ambig_list>\n");
    const std::string fuel = Page(std::string("link=trip&ADDR_ORIGIN=&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI&OPC=Fuel") +
                                  kToCentreville + "&DPC=null");
    EXPECT_EQ(fuel.rfind("places found\ngeneral:\n\n<!$GEO_OUTPUT general_message>\norigin:\nm29 Fuel.\n", 0), 0u)
        << fuel;
    EXPECT_NE(fuel.find(">CORNER FUEL, 12 MICHIGAN AVENUE, THREE RIVERS, MI, 49093</OPTION>"), std::string::npos) << fuel;

    const std::string cafes = Page(std::string("link=trip&ADDR_ORIGIN=&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI&OPC=Cafes") +
                                   kToCentreville + "&DPC=null");
    EXPECT_EQ(cafes.rfind("general:\n\n<!$GEO_OUTPUT general_message>\norigin:\nm32 Cafes<BR>m33\n", 0), 0u) << cafes;
}

// A misspelled town is offered as a list of its near misses, even one;
// the one chosen from it, sent back as the list's value, is routed.
TEST_F(TripThroughRouted, ANearMissChosenFromItsListIsRouted) {
    WriteFile("pages/lists.html", "<!$GEO_OUTPUT origin_city_ambig_list>\n");
    const std::string list = Page(std::string("link=lists&CITY_ORIGIN=Thre+Rivers&STATE_ORIGIN=MI") + kToCentreville);
    const size_t begin = list.find("<OPTION VALUE=\"");
    ASSERT_NE(begin, std::string::npos) << list;
    EXPECT_EQ(list.find("<OPTION", begin + 1), std::string::npos) << "one near miss: " << list;
    EXPECT_NE(list.find(">THREE RIVERS, MI"), std::string::npos) << list;
    const size_t valueBegin = begin + std::string("<OPTION VALUE=\"").size();
    std::string value = list.substr(valueBegin, list.find('"', valueBegin) - valueBegin);
    // The page wrote the value HTML-escaped; the browser sends it plain.
    for (const auto& [escaped, plain] : {std::pair<std::string, std::string>{"&quot;", "\""}, {"&#39;", "'"},
                                         {"&lt;", "<"}, {"&gt;", ">"}, {"&#36;", "$"}, {"&#64;", "@"}, {"&amp;", "&"}}) {
        for (size_t at = value.find(escaped); at != std::string::npos; at = value.find(escaped, at + plain.size()))
            value.replace(at, escaped.size(), plain);
    }
    EXPECT_EQ(Page("link=trip&OCAL=" + UrlEncode(value).str() + kToCentreville),
              "results\norigin address\ndestination city");  // chosen by its position
    const TrekLocation* origin = application_->Trip().ResultLocation(0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->city.str(), "THREE RIVERS");
    EXPECT_GT(application_->Trip().maneuvers.Count(), 0);
}

// A route server whose answers may not exceed a few bytes refuses every
// trip; the program shows its failed-route page for it, as for any route
// the server could not find between ends it found.
class TripPastTheRouteBounds : public TripThroughRouted {
protected:
    TripPastTheRouteBounds() : TripThroughRouted(TinyAnswers()) {}
    static RouteBounds TinyAnswers() {
        RouteBounds bounds;
        bounds.maxAnswerBytes = 100;
        return bounds;
    }
};

TEST_F(TripPastTheRouteBounds, ARefusedRouteShowsTheFailedRoutePage) {
    // Both ends found as they were, the route failed.
    EXPECT_EQ(Page(std::string(kFromPortage) + kToCentreville), "origin address\ndestination city\nfailed");
    EXPECT_EQ(application_->Trip().maneuvers.Count(), 0);
}

}  // namespace
}  // namespace hodomex

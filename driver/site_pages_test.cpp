// The site's own pages (site/pages) through the whole program, each form
// and link submitted as a browser would: what the next request asks the
// route server, and which page it answers with.
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/page_forms_for_tests.h"
#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/near_miss_mark.h"
#include "services/message_dictionary.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

std::unique_ptr<TrekLocation> Resolved(const char* city, const char* state, double latitude, double longitude) {
    auto location = std::make_unique<TrekLocation>();
    location->SetStatus(0);
    location->city = city;
    location->state = state;
    location->var2 = "C";
    location->position = LatLng(latitude, longitude);
    return location;
}

// Boston, MA to Providence, RI in two maneuvers.
CZLTrek BostonToProvidence() {
    CZLTrek trek;
    trek.SetResult(0);
    trek.AddLocation(Resolved("BOSTON", "MA", 42.3601, -71.0589));
    trek.AddLocation(Resolved("PROVIDENCE", "RI", 41.8240, -71.4128));
    auto leg = std::make_unique<TrekLeg>();
    for (const auto& [turn, street, miles] : {std::tuple{8, "Main St", 1.0F}, std::tuple{2, "I-95", 49.0F}}) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetTurnType(turn);
        maneuver->SetDirection(1);
        maneuver->SetStreet(street);
        maneuver->SetDistance(miles);
        maneuver->SetSeconds(1800);
        maneuver->GetShape().AddPosition(LatLng(42.36, -71.06));
        maneuver->GetShape().AddPosition(LatLng(41.82, -71.41));
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

constexpr const char* kTypedTrip =
    "link=trip&linktype=route&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Providence&STATE_DESTINATION=RI";

class SitePages : public RequestFixture {
protected:
    void SetUp() override {
        // The tests run in the driver's folder; the fixture moves to a scratch one.
        sitePages_ = (std::filesystem::current_path().parent_path() / "site" / "pages").string();
        RequestFixture::SetUp();
    }
    void TearDown() override {
        ResetMapUrlSettings();
        RequestFixture::TearDown();
    }

    struct Answer {
        std::string page;
        CZLTrek sent;  // what the program asked the route server
        int exchanges = 0;
    };

    // One request (a form's POST body, or a link's query), with the route
    // server answering `answer`.
    Answer Run(const std::string& request, const CZLTrek& answer, bool post = true) {
        FakeRouteServer server(answer);
        Answer result = RunWith(request, server.Port(), 5, post);
        server.Finish();
        result.exchanges = server.Exchanges();
        if (result.exchanges) result.sent = server.ReceivedTrek();
        return result;
    }

    // One request with the route server at `port`; the program's log goes
    // to the file "error.log".
    Answer RunWith(const std::string& request, uint16_t port, int timeout, bool post = true,
                   const std::string& moreRouteSettings = "") {
        WriteFile("kxhodomex.ini", "[GENERAL]\nErrorFile = " + (dir_ / "error.log").string() +
                                       "\n[PARSER]\nLanguagePath = " + sitePages_ +
                                       "\nPgmPath = /cgi-bin/hodomex\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                       "ServerIPName = 127.0.0.1\nClientTimeout = " +
                                       std::to_string(timeout) + "\nServerPort = " + std::to_string(port) + "\n" +
                                       moreRouteSettings);
        if (post) {
            Post(request, std::to_string(request.size()).c_str());
        } else {
            unsetenv("CONTENT_LENGTH");
            Get(request.c_str());
        }
        Answer result;
        {
            TripApplication application;
            testing::internal::CaptureStdout();
            application.Run();
            result.page = testing::internal::GetCapturedStdout();
        }
        return result;
    }

    std::string Log() const {
        std::ifstream in(dir_ / "error.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Message `number` of the English pages' dictionary.
    std::string Message(int number) const {
        MessageDictionary dictionary;
        dictionary.Load((sitePages_ + "/usen/kxhodomex.dct").c_str());
        return dictionary.GetMessage(number).str();
    }

    // The English pages' text of `key` (site/page-sources/strings/usen.txt).
    std::string PageText(const std::string& key) const {
        std::ifstream in(std::filesystem::path(sitePages_).parent_path() / "page-sources" / "strings" / "usen.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
        }
        return "(no text " + key + ")";
    }

    std::string sitePages_;
};

size_t Count(const std::string& page, const std::string& text) {
    size_t count = 0;
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++count;
    return count;
}

bool IsResultsPage(const std::string& page) { return page.find("class=\"card directions-card\"") != std::string::npos; }

// The result page's three forms each plan the same trip again (the way
// back the other way round), with the ends as they were typed: a typed
// city goes to the route server as a city to look up, never as a position.
// Each keeps the places chosen along the route and their radius.
TEST_F(SitePages, EveryFormOfTheResultsPagePlansTheTripAgain) {
    const Answer first =
        Run(std::string(kTypedTrip) + "&MPOICAT3=1&MPOICAT11=1&POIRad=2&POIRadUnits=km", BostonToProvidence(), false);
    ASSERT_TRUE(IsResultsPage(first.page)) << first.page;
    const std::vector<PageForm> forms = ReadForms(first.page);
    struct Case {
        const char* form;
        const char* origin;
        const char* destination;
    };
    for (const Case& c : {Case{"change-route", "BOSTON", "PROVIDENCE"}, Case{"redisplay", "BOSTON", "PROVIDENCE"},
                          Case{"reverse", "PROVIDENCE", "BOSTON"}}) {
        const PageForm* form = FindForm(forms, c.form);
        ASSERT_NE(form, nullptr) << c.form;
        EXPECT_FALSE(form->Has("OLL")) << c.form << ": " << form->Body();
        EXPECT_FALSE(form->Has("DLL")) << c.form << ": " << form->Body();
        for (const char* category : {"MPOICAT3", "MPOICAT11"}) {
            EXPECT_EQ(form->Field(category), "1") << c.form << ": " << form->Body();
        }
        EXPECT_FALSE(form->Has("MPOICAT1")) << c.form;
        EXPECT_EQ(form->Field("POIRad"), "2") << c.form;
        EXPECT_EQ(form->Field("POIRadUnits"), "km") << c.form;
        const Answer next = Run(form->Body(), BostonToProvidence());
        ASSERT_EQ(next.exchanges, 1) << c.form;
        EXPECT_TRUE(IsResultsPage(next.page)) << c.form;
        for (int end = 0; end < 2; ++end) {
            const TrekLocation* sent = next.sent.GetLocations().At(end);
            ASSERT_NE(sent, nullptr) << c.form;
            EXPECT_EQ(sent->city.str(), end == 0 ? c.origin : c.destination) << c.form;
            EXPECT_NE(sent->GetUsing(), kInputLocated) << c.form << " end " << end << ": " << form->Body();
        }
    }
}

// The way back from a place chosen at an end (the nearest airport, say)
// goes back to that place: its category and position change sides with the
// other end's fields.
TEST_F(SitePages, TheWayBackKeepsAChosenPlace) {
    const std::string trip = std::string(kTypedTrip) + "&OPC=Airports&OPL=" +
                             "419569_-855938%2CThree+Rivers+Municipal+Airport%2C%2C%2C";
    const Answer first = Run(trip, BostonToProvidence(), false);
    ASSERT_TRUE(IsResultsPage(first.page)) << first.page;
    const std::vector<PageForm> forms = ReadForms(first.page);
    const PageForm* form = FindForm(forms, "reverse");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Field("DPC"), "Airports") << form->Body();
    const Answer back = Run(form->Body(), BostonToProvidence());
    ASSERT_EQ(back.exchanges, 1) << back.page;
    EXPECT_TRUE(IsResultsPage(back.page));
    const TrekLocation* origin = back.sent.GetLocations().At(0);
    const TrekLocation* destination = back.sent.GetLocations().At(1);
    ASSERT_TRUE(origin && destination);
    EXPECT_EQ(origin->city.str(), "PROVIDENCE");
    EXPECT_EQ(destination->GetUsing(), kInputLocated);
    EXPECT_NEAR(destination->position.Latitude(), 41.9569, 1e-3);
    EXPECT_EQ(destination->name.str(), "Three Rivers Municipal Airport");
}

// A category chosen at an end is sent by its name in the page's language;
// after the visitor switches the language, the form shows the same
// category chosen under its name in the new language. Here the trip has no
// starting point, so the entry form comes back with what was chosen.
TEST_F(SitePages, AChosenCategoryStaysChosenInAnotherLanguage) {
    struct Case {
        const char* language;
        const char* sentOrigin;
        const char* shownOrigin;
        const char* sentDestination;
        const char* shownDestination;
    };
    for (const Case& c : {Case{"dede", "Carburant", "Tankstellen", "Ristoranti", "Restaurants"},
                          Case{"usen", "Farmacias", "Pharmacies", "A%C3%A9roports", "Airports"},
                          Case{"itit", "Fuel", "Carburante", "Caf%C3%A9s", "Caffè"},
                          Case{"frfr", "Carburant", "Carburant", "Hospitales", "Hôpitaux"}}) {
        const std::string trip = std::string("link=trip&linktype=route&LangOpt=") + c.language +
                                 "&OPC=" + c.sentOrigin + "&CITY_DESTINATION=Providence&STATE_DESTINATION=RI&DPC=" +
                                 c.sentDestination;
        const Answer answer = Run(trip, BostonToProvidence(), false);
        EXPECT_EQ(answer.exchanges, 0) << c.language;
        const std::vector<PageForm> forms = ReadForms(answer.page);
        const PageForm* form = FindForm(forms, "planner");
        ASSERT_NE(form, nullptr) << c.language << ": " << answer.page;
        EXPECT_EQ(form->Field("OPC"), c.shownOrigin) << c.language << ": " << form->Body();
        EXPECT_EQ(form->Field("DPC"), c.shownDestination) << c.language << ": " << form->Body();
    }
}

// A ZIP code that several match: the page lists them and says so (not
// that the place was not found).
TEST_F(SitePages, APostalCodeListSaysSeveralMatch) {
    for (int end = 0; end < 2; ++end) {
        CZLTrek answer;
        answer.SetResult(10);
        for (int i = 0; i < 2; ++i) {
            auto location = Resolved(i == 0 ? "" : "CHICAGO", i == 0 ? "" : "IL", 0, 0);
            if (i == end) {
                location->SetStatus(123456);
                for (const char* zip : {"49091", "49093"}) {
                    auto candidate = std::make_unique<Place>();
                    candidate->postalCode = zip;
                    location->GetCandidates().Append(std::move(candidate));
                }
            }
            answer.AddLocation(std::move(location));
        }
        const std::string request = end == 0 ? "link=trip&linktype=route&ZO=4909&CITY_DESTINATION=Chicago&STATE_DESTINATION=IL"
                                              : "link=trip&linktype=route&CITY_ORIGIN=Chicago&STATE_ORIGIN=IL&ZD=4909";
        const Answer page = Run(request, answer);
        EXPECT_NE(page.page.find(end == 0 ? "<SELECT name=ZO>" : "<SELECT name=ZD>"), std::string::npos) << end;
        EXPECT_EQ(Count(page.page, Message(end == 0 ? 51 : 52)), 1u) << end << "\n" << page.page;
        for (int number : {30, 31, 42, 43}) {
            EXPECT_EQ(page.page.find(Message(number)), std::string::npos) << end << ": message " << number;
        }
    }
}

// A position the request gave (OLL) is the end's, and goes on with it.
TEST_F(SitePages, AGivenPositionIsCarriedOn) {
    const Answer first = Run(std::string(kTypedTrip) + "&OLL=423601,-710589", BostonToProvidence(), false);
    ASSERT_TRUE(IsResultsPage(first.page));
    const std::vector<PageForm> forms = ReadForms(first.page);
    const PageForm* form = FindForm(forms, "change-route");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Field("OLL"), "423601,-710589");
    EXPECT_FALSE(form->Has("DLL"));
    const Answer next = Run(form->Body(), BostonToProvidence());
    ASSERT_EQ(next.exchanges, 1);
    EXPECT_EQ(next.sent.GetLocations().At(0)->GetUsing(), kInputLocated);
    EXPECT_NEAR(next.sent.GetLocations().At(0)->position.Latitude(), 42.3601, 1e-3);
    EXPECT_NE(next.sent.GetLocations().At(1)->GetUsing(), kInputLocated);
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// Each page tells what went wrong, once, and nothing that did not happen.
// An end in Alaska or Hawaii without a postal code stops the trip before
// any place is looked up, so the other end was not "not found" and no
// route "could not be found" between them. A form sent with both ends
// empty asks for them, and only that.
TEST_F(SitePages, EachMessageTellsWhatHappenedOnce) {
    struct Case {
        const char* request;
        int exchanges;
        int shown;        // the one message of the page
        int notShown[4];  // messages that would not be true
    };
    const Case cases[] = {
        {"link=trip&linktype=route&CITY_ORIGIN=Honolulu&STATE_ORIGIN=HI&CITY_DESTINATION=Los+Angeles&"
         "STATE_DESTINATION=CA",
         0, 20, {31, 42, 43, 30}},
        {"link=trip&linktype=route&CITY_ORIGIN=Anchorage&STATE_ORIGIN=AK&CITY_DESTINATION=Seattle&"
         "STATE_DESTINATION=WA",
         0, 19, {31, 42, 43, 30}},
        {"link=trip&linktype=route&CITY_ORIGIN=Seattle&STATE_ORIGIN=WA&CITY_DESTINATION=Hilo&STATE_DESTINATION=HI",
         0, 20, {30, 42, 43, 31}},
        {"link=trip&linktype=route&ADDR_ORIGIN=&CITY_ORIGIN=&STATE_ORIGIN=&ZO=&ADDR_DESTINATION=&"
         "CITY_DESTINATION=&STATE_DESTINATION=&ZD=&route_type=fastest",
         0, 41, {42, 43, 37, 38}},
        // One end missing: it is asked for, and the other was not looked for.
        {"link=trip&linktype=route&CITY_ORIGIN=Kalamazoo&STATE_ORIGIN=MI&CITY_DESTINATION=&ZD=", 0, 38,
         {30, 42, 43, 31}},
        {"link=trip&linktype=route&CITY_DESTINATION=Kalamazoo&STATE_DESTINATION=MI", 0, 37, {31, 42, 43, 30}},
    };
    for (const Case& c : cases) {
        const Answer answer = Run(c.request, BostonToProvidence());
        EXPECT_EQ(answer.exchanges, c.exchanges) << c.request;
        EXPECT_EQ(Count(answer.page, Message(c.shown)), 1u) << c.request << "\n" << answer.page;
        for (int number : c.notShown) {
            EXPECT_EQ(answer.page.find(Message(number)), std::string::npos) << c.request << ": message " << number;
        }
    }
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// A route server that is down, or that takes the request and never
// answers: the page says that the service failed and to try again (not
// that the visitor's places were not found), with the typed places kept in
// the form, and the log says why.
TEST_F(SitePages, AFailedRouteServerIsToldAsSuch) {
    for (const bool listens : {false, true}) {
        // The hung server reads the request, then waits for the program to
        // give up; it takes the retry's connection too.
        auto hung = listens ? std::make_unique<LoopbackServer>(
                                  [](SocketStream& peer) {
                                      char c;
                                      while (peer.Read(&c, 1) == 1) {
                                      }
                                  },
                                  2)
                            : nullptr;
        const uint16_t port = hung ? hung->Port() : LoopbackServer::ClosedPort();
        const std::string peer = "127.0.0.1:" + std::to_string(port);
        const auto start = std::chrono::steady_clock::now();
        const Answer answer = RunWith(kTypedTrip, port, 2, false, "RetryReceiveTimeout = 1\n");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string what = listens ? "hung" : "down";
        // One attempt cut short after 1 s, one retry with the full 2 s.
        if (hung) {
            EXPECT_EQ(hung->Accepted(), 2) << what;
        }
        hung.reset();
        EXPECT_LT(seconds, 5.0) << what;
        if (listens) {
            EXPECT_GE(seconds, 3.0) << what;
        }
        EXPECT_EQ(Count(answer.page, Message(50)), 1u) << what << "\n" << answer.page;
        for (int number : {30, 31, 42, 43}) {
            EXPECT_EQ(answer.page.find(Message(number)), std::string::npos) << what << ": message " << number;
        }
        EXPECT_NE(answer.page.find("role=\"alert\""), std::string::npos) << what;
        // Its heading says so too, rather than asking to check the places.
        EXPECT_NE(answer.page.find("<h1>" + PageText("service_failed_heading") + "</h1>"), std::string::npos) << what;
        EXPECT_EQ(answer.page.find(PageText("resolve_heading")), std::string::npos) << what;
        const std::vector<PageForm> forms = ReadForms(answer.page);
        const PageForm* form = FindForm(forms, "planner");
        ASSERT_NE(form, nullptr) << what;
        EXPECT_EQ(form->Field("CITY_ORIGIN"), "Boston") << what;
        EXPECT_EQ(form->Field("CITY_DESTINATION"), "Providence") << what;
        const std::string first = listens ? "no answer from " + peer + " within 1 second"
                                          : "cannot connect to " + peer + ": Connection refused";
        const std::string why = listens ? "Route exchange failed: no answer from " + peer + " within 2 seconds"
                                        : "Route exchange failed: " + first;
        const std::string log = Log();
        EXPECT_NE(log.find("TREK_CLIENT exchange tried again with a fresh ticket: " + first + "\n"), std::string::npos)
            << what << ": " << log;
        // The log holds both cases: one retry each.
        size_t retries = 0;
        for (size_t at = log.find("tried again"); at != std::string::npos; at = log.find("tried again", at + 1)) ++retries;
        EXPECT_EQ(retries, listens ? 2u : 1u) << what << "\n" << log;
        EXPECT_NE(log.find(why + "\n"), std::string::npos) << what << ": " << log;
    }
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// Languages that the program knows but the site has no pages for get the
// site's default language (English here), on the entry form and after a
// planned trip alike.
// Every page file opens with a comment block saying it is generated; the
// program drops it whole, in the page and in each part the page includes.
TEST_F(SitePages, TheGeneratedFilesMarkStaysOutOfThePages) {
    for (const char* code : {"USEN", "DEDE", "ESES", "FRFR", "ITIT"}) {
        const std::string lang = std::string("&LangOpt=") + code;
        for (const Answer& answer : {Run(std::string(kTypedTrip) + lang, BostonToProvidence(), false),
                                     Run(lang.substr(1), BostonToProvidence(), false)}) {
            // Nothing but line ends between the header line and the doctype.
            const size_t doctype = answer.page.find("<!DOCTYPE html>");
            ASSERT_NE(doctype, std::string::npos) << code;
            EXPECT_EQ(answer.page.find_first_not_of('\n', answer.page.find('\n')), doctype)
                << code << ": " << answer.page.substr(0, 300);
            EXPECT_EQ(answer.page.find("GEO_COMMENT"), std::string::npos) << code;
            EXPECT_EQ(answer.page.find("build-pages"), std::string::npos) << code;
        }
    }
}

TEST_F(SitePages, ALanguageWithoutPagesGetsTheDefaultOnes) {
    for (const char* code : {"GBEN", "UKEN", "DKDA", "NLNL", "SESV", "NONO"}) {
        const Answer trip = Run(std::string(kTypedTrip) + "&LangOpt=" + code, BostonToProvidence(), false);
        EXPECT_TRUE(IsResultsPage(trip.page)) << code << ": " << trip.page.substr(0, 300);
        EXPECT_NE(trip.page.find("<html lang=\"en\">"), std::string::npos) << code;
        // The language goes on with the trip.
        const std::vector<PageForm> forms = ReadForms(trip.page);
        const PageForm* form = FindForm(forms, "change-route");
        ASSERT_NE(form, nullptr) << code;
        EXPECT_EQ(form->Field("LangOpt"), code);
        const Answer entry = Run(std::string("LangOpt=") + code, BostonToProvidence(), false);
        EXPECT_EQ(entry.exchanges, 0) << code;
        EXPECT_NE(entry.page.find("class=\"planner"), std::string::npos) << code << ": " << entry.page.substr(0, 300);
    }
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// Boston, MA through Worcester, MA and Hartford, CT to Providence, RI: one
// leg per part, each of two maneuvers, its time (20 minutes) in its first.
CZLTrek ThroughStops(const std::vector<std::tuple<const char*, const char*, double, double>>& places) {
    CZLTrek trek;
    trek.SetResult(0);
    for (const auto& [city, state, latitude, longitude] : places) trek.AddLocation(Resolved(city, state, latitude, longitude));
    for (size_t part = 0; part + 1 < places.size(); ++part) {
        auto leg = std::make_unique<TrekLeg>();
        for (const float miles : {1.0F + static_cast<float>(part), 10.0F}) {
            auto maneuver = std::make_unique<CZLManeuver>();
            maneuver->SetTurnType(8);
            maneuver->SetDirection(1);
            maneuver->SetStreet("Route " + std::to_string(part + 1));
            maneuver->SetDistance(miles);
            maneuver->SetSeconds(1200);
            maneuver->GetShape().AddPosition(LatLng(std::get<2>(places[part]), std::get<3>(places[part])));
            maneuver->GetShape().AddPosition(LatLng(std::get<2>(places[part + 1]), std::get<3>(places[part + 1])));
            leg->GetManeuvers().Append(std::move(maneuver));
        }
        trek.GetLegs().Append(std::move(leg));
    }
    return trek;
}

const std::vector<std::tuple<const char*, const char*, double, double>> kFourPlaces = {
    {"BOSTON", "MA", 42.36, -71.06},
    {"WORCESTER", "MA", 42.26, -71.80},
    {"HARTFORD", "CT", 41.76, -72.68},
    {"PROVIDENCE", "RI", 41.82, -71.41}};

std::vector<std::string> SentCities(const CZLTrek& sent) {
    std::vector<std::string> cities;
    for (const TrekLocation& location : sent.GetLocations()) cities.push_back(location.city.str());
    return cities;
}

void SetField(PageForm& form, const std::string& name, const std::string& value) {
    for (auto& [key, old] : form.fields) {
        if (page_forms_detail::Lower(key) == page_forms_detail::Lower(name)) {
            old = value;
            return;
        }
    }
    form.fields.emplace_back(name, value);
}

// Two stops typed into the entry form go to the route server between the
// ends, in order; the results page tells each leg with its totals, and
// every form and the share link carry the stops on (the way back in the
// reverse order), while a stop's checkbox removes it.
TEST_F(SitePages, StopsTypedIntoTheEntryFormAreVisitedInOrderAndCarriedOn) {
    const Answer entry = Run("link=hodomex", ThroughStops(kFourPlaces), false);
    EXPECT_EQ(entry.exchanges, 0);
    std::vector<PageForm> entryForms = ReadForms(entry.page);
    ASSERT_FALSE(entryForms.empty());
    PageForm typed = entryForms.front();
    for (int number = 1; number <= 8; ++number) {
        EXPECT_TRUE(typed.Has("STOP" + std::to_string(number) + "_city")) << number << "\n" << entry.page;
    }
    SetField(typed, "CITY_ORIGIN", "Boston");
    SetField(typed, "STATE_ORIGIN", "MA");
    SetField(typed, "CITY_DESTINATION", "Providence");
    SetField(typed, "STATE_DESTINATION", "RI");
    // The stops need not take the first slots.
    SetField(typed, "STOP2_city", "Worcester");
    SetField(typed, "STOP2_state", "ma");
    SetField(typed, "STOP5_city", "Hartford");
    SetField(typed, "STOP5_state", "CT");

    const Answer results = Run(typed.Body(), ThroughStops(kFourPlaces));
    ASSERT_EQ(results.exchanges, 1);
    EXPECT_EQ(SentCities(results.sent), (std::vector<std::string>{"BOSTON", "WORCESTER", "HARTFORD", "PROVIDENCE"}));
    EXPECT_EQ(results.sent.GetLocations().At(1)->state.str(), "MA");
    EXPECT_EQ(results.sent.GetLocations().At(2)->GetUsing(), kInputCityState);
    ASSERT_TRUE(IsResultsPage(results.page)) << results.page;
    // Three legs of 20 minutes each, of 11, 12 and 13 miles.
    EXPECT_EQ(Count(results.page, "class=\"leg\""), 3u);
    EXPECT_EQ(Count(results.page, "<dd class=\"leg-time\">20 minutes</dd>"), 3u) << results.page;
    for (const char* miles : {"11.0 ", "12.0 ", "13.0 "}) {
        EXPECT_EQ(Count(results.page, std::string("<dd class=\"leg-distance\">") + miles), 1u) << miles;
    }
    EXPECT_NE(results.page.find("<dd id=\"total-time\">1 hour</dd>"), std::string::npos);
    EXPECT_NE(results.page.find("Leg 2: WORCESTER, MA → HARTFORD, CT"), std::string::npos) << results.page;
    EXPECT_EQ(Count(results.page, "<li class=\"maneuver\">"), 6u);
    EXPECT_EQ(Count(results.page, "class=\"place place-stop\""), 2u);

    const std::vector<PageForm> forms = ReadForms(results.page);
    struct Case {
        const char* form;
        std::vector<std::string> cities;
    };
    for (const Case& c : {Case{"change-route", {"BOSTON", "WORCESTER", "HARTFORD", "PROVIDENCE"}},
                          Case{"redisplay", {"BOSTON", "WORCESTER", "HARTFORD", "PROVIDENCE"}},
                          Case{"reverse", {"PROVIDENCE", "HARTFORD", "WORCESTER", "BOSTON"}}}) {
        const PageForm* form = FindForm(forms, c.form);
        ASSERT_NE(form, nullptr) << c.form;
        EXPECT_EQ(form->Field("STOP1_CITY"), c.cities[1]) << c.form << ": " << form->Body();
        EXPECT_FALSE(form->Has("STOP3_CITY")) << c.form;
        const Answer next = Run(form->Body(), ThroughStops(kFourPlaces));
        ASSERT_EQ(next.exchanges, 1) << c.form;
        EXPECT_EQ(SentCities(next.sent), c.cities) << c.form;
    }

    // Removing the first stop in the change-route form.
    PageForm change = *FindForm(forms, "change-route");
    change.fields.emplace_back("STOP1_drop", "1");
    const Answer without = Run(change.Body(), ThroughStops({kFourPlaces[0], kFourPlaces[2], kFourPlaces[3]}));
    ASSERT_EQ(without.exchanges, 1);
    EXPECT_EQ(SentCities(without.sent), (std::vector<std::string>{"BOSTON", "HARTFORD", "PROVIDENCE"}));
    EXPECT_EQ(Count(without.page, "class=\"leg\""), 2u);

    // The share link, opened alone, plans the same trip.
    std::string share;
    for (const std::string& link : ReadLinks(results.page)) {
        if (link.find("STOP") != std::string::npos && link.find("export=") == std::string::npos) share = link;
    }
    ASSERT_FALSE(share.empty()) << results.page;
    const Answer shared = Run(share.substr(share.find('?') + 1), ThroughStops(kFourPlaces), false);
    ASSERT_EQ(shared.exchanges, 1);
    EXPECT_EQ(SentCities(shared.sent), (std::vector<std::string>{"BOSTON", "WORCESTER", "HARTFORD", "PROVIDENCE"}));
}

// A stop that several places match, or that is misspelled or not found,
// is asked for again on its own, with its own list; the other places keep
// what was typed. Choosing from the list sends the stop as chosen.
TEST_F(SitePages, AnAmbiguousStopGetsItsOwnList) {
    struct Case {
        int line;
        int32_t status;
        bool nearMiss;
        const char* list;  // the list's select, or the text the stop's slot shows
        const char* text;
    };
    const Case cases[] = {
        {__LINE__, 1, false, "<SELECT name=STOP1_CAL>", "choose_city"},
        {__LINE__, 1, true, "<SELECT name=STOP1_CAL>", "similar_cities"},
        {__LINE__, 2, false, "<SELECT name=STOP1_SAL>", "choose_street"},
        {__LINE__, 3, false, "<SELECT name=STOP1_BLOCK>", "known_blocks"},
        {__LINE__, 123456, false, "<SELECT name=STOP1_ZIP>", "choose_zip"},
        {__LINE__, 4, false, "", "stop_not_found"},
    };
    for (const Case& c : cases) {
        CZLTrek answer;
        answer.SetResult(c.status == 4 ? 1 : 10);
        answer.AddLocation(Resolved("BOSTON", "MA", 42.36, -71.06));
        auto stop = Resolved("", "", 0, 0);
        stop->SetStatus(c.status);
        if (c.nearMiss) MarkNearMiss(*stop);
        for (const auto& [city, zip, latitude] : {std::tuple{"SPRINGFIELD", "01101", 42.10}, std::tuple{"SPRINGVALE", "04083", 43.46}}) {
            if (c.status == 4) break;
            auto candidate = std::make_unique<Place>();
            candidate->address1 = "5 MAIN ST";
            candidate->city = city;
            candidate->state = "MA";
            candidate->postalCode = zip;
            candidate->position = LatLng(latitude, -72.59);
            stop->GetCandidates().Append(std::move(candidate));
        }
        answer.AddLocation(std::move(stop));
        answer.AddLocation(Resolved("PROVIDENCE", "RI", 41.82, -71.41));

        const Answer page = Run(std::string(kTypedTrip) + "&STOP1_ADDR=5+Main+St&STOP1_CITY=Springfeld", answer);
        ASSERT_EQ(page.exchanges, 1) << c.line;
        EXPECT_EQ(SentCities(page.sent), (std::vector<std::string>{"BOSTON", "SPRINGFELD", "PROVIDENCE"})) << c.line;
        EXPECT_FALSE(IsResultsPage(page.page)) << c.line;
        EXPECT_EQ(Count(page.page, PageText(c.text)), 1u) << c.line << "\n" << page.page;
        // A stop with a list is asked for by its list alone.
        if (*c.list) {
            EXPECT_EQ(Count(page.page, PageText("stop_not_found")), 0u) << c.line;
        }
        if (*c.list) {
            EXPECT_EQ(Count(page.page, c.list), 1u) << c.line;
        }
        // The ends were found: their fields are as typed, without lists.
        EXPECT_EQ(page.page.find("<SELECT name=OCAL>"), std::string::npos) << c.line;
        EXPECT_EQ(page.page.find(Message(30)), std::string::npos) << c.line;
        if (c.status != 1) continue;

        // The first city of the list, as a browser sends the form.
        const std::vector<PageForm> forms = ReadForms(page.page);
        ASSERT_FALSE(forms.empty()) << c.line;
        const PageForm* form = FindForm(forms, "planner");
        ASSERT_NE(form, nullptr) << c.line;
        ASSERT_TRUE(form->Has("STOP1_CAL")) << c.line << ": " << form->Body();
        const Answer chosen = Run(form->Body(), ThroughStops({kFourPlaces[0], kFourPlaces[1], kFourPlaces[3]}));
        ASSERT_EQ(chosen.exchanges, 1) << c.line;
        const TrekLocation* sentStop = chosen.sent.GetLocations().At(1);
        ASSERT_NE(sentStop, nullptr) << c.line;
        EXPECT_EQ(sentStop->city.str(), "SPRINGFIELD") << c.line;
        EXPECT_NEAR(sentStop->position.Latitude(), 42.10, 1e-3) << c.line;
        EXPECT_EQ(chosen.sent.GetLocations().At(0)->city.str(), "BOSTON") << c.line;
        EXPECT_TRUE(IsResultsPage(chosen.page)) << c.line;
    }
}

// A stop asked as the nearest place of a category: the places of it found
// around the stop are its list (the other places as typed), and the one
// chosen is where the trip stops, by its position.
TEST_F(SitePages, AStopCanBeTheNearestPlaceOfACategory) {
    CZLTrek found;
    auto list = std::make_unique<TrekLocation>();
    list->SetStatus(5);
    for (const auto& [name, latitude] : {std::pair{"Corner Fuel", 42.27}, std::pair{"Lake Gas", 42.25}}) {
        auto station = std::make_unique<Place>();
        station->name = name;
        station->address1 = "1 Main St";
        station->city = "WORCESTER";
        station->state = "MA";
        station->position = LatLng(latitude, -71.80);
        list->GetCandidates().Append(std::move(station));
    }
    found.AddLocation(std::move(list));
    found.AddLocation(std::make_unique<TrekLocation>());
    const std::vector<std::tuple<const char*, const char*, double, double>> places = {
        kFourPlaces[0], kFourPlaces[1], kFourPlaces[3]};

    const auto plan = [&](const std::string& request, FakeRouteServer& poiRouting, FakeRouteServer& routes) {
        Answer answer = RunWith(request, routes.Port(), 5, true,
                                "[ROUTEPOICATS]\nPC1 = Fuel:101\n[NAVD_POI_ROUTING_CLIENT]\nServerIPName = 127.0.0.1\n"
                                "ClientTimeout = 5\nServerPort = " + std::to_string(poiRouting.Port()) + "\n");
        poiRouting.Finish();
        routes.Finish();
        answer.exchanges = routes.Exchanges();
        if (answer.exchanges) answer.sent = routes.ReceivedTrek();
        return answer;
    };

    FakeRouteServer poiRouting(found);
    FakeRouteServer routes(ThroughStops(places));
    const Answer listed =
        plan(std::string(kTypedTrip) + "&STOP1_CITY=Worcester&STOP1_STATE=MA&STOP1_PC=Fuel", poiRouting, routes);
    ASSERT_EQ(poiRouting.Exchanges(), 1);
    EXPECT_EQ(poiRouting.ReceivedTrek().GetLocations().At(1)->city.str(), "WORCESTER");
    EXPECT_EQ(poiRouting.ReceivedTrek().GetLocations().At(1)->number, 101);
    EXPECT_FALSE(IsResultsPage(listed.page));
    EXPECT_EQ(Count(listed.page, "<SELECT name=STOP1_PL>"), 1u) << listed.page;
    EXPECT_EQ(Count(listed.page, "CORNER FUEL, 1 MAIN ST, WORCESTER, MA"), 1u);
    EXPECT_EQ(Count(listed.page, PageText("choose_place")), 1u);

    const std::vector<PageForm> forms = ReadForms(listed.page);
    const PageForm* form = FindForm(forms, "planner");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Field("STOP1_PC"), "Fuel") << form->Body();
    FakeRouteServer noSearch(found);
    FakeRouteServer routesAgain(ThroughStops(places));
    const Answer chosen = plan(form->Body(), noSearch, routesAgain);
    EXPECT_EQ(noSearch.Exchanges(), 0) << "a chosen place is not searched again";
    ASSERT_EQ(chosen.exchanges, 1);
    const TrekLocation* stop = chosen.sent.GetLocations().At(1);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->name.str(), "Corner Fuel");
    EXPECT_EQ(stop->GetUsing(), kInputLocated);
    EXPECT_NEAR(stop->position.Latitude(), 42.27, 1e-3);
    ASSERT_TRUE(IsResultsPage(chosen.page)) << chosen.page;
    EXPECT_NE(chosen.page.find("<span class=\"end-badge stop-badge\" aria-hidden=\"true\">1</span><span>Corner Fuel"),
              std::string::npos)
        << chosen.page;
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// A route server's answer that found every place and joined none of them.
CZLTrek NoRouteBetween(const std::vector<std::tuple<const char*, const char*, double, double>>& places) {
    CZLTrek trek;
    trek.SetResult(1);
    for (const auto& [city, state, latitude, longitude] : places) trek.AddLocation(Resolved(city, state, latitude, longitude));
    return trek;
}

// A stop obeys the Alaska/Hawaii rule as an end does, with the same
// messages: without a ZIP code it is refused before any request, in its own
// slot; with one, a trip whose places are partly in Alaska is told that no
// roads join Alaska to the other states.
TEST_F(SitePages, AStopInAlaskaOrHawaiiGetsTheRuleOfTheEnds) {
    const std::tuple<const char*, const char*, double, double> seattle{"SEATTLE", "WA", 47.61, -122.33},
        portland{"PORTLAND", "OR", 45.52, -122.68}, anchorage{"ANCHORAGE", "AK", 61.22, -149.90},
        fairbanks{"FAIRBANKS", "AK", 64.84, -147.72};
    struct Case {
        int line;
        const char* request;
        int exchanges;
        int shown;           // the message the page gives, once
        bool inStopSlot;     // given as the stop's own message
    };
    const std::string seattleToPortland =
        "link=trip&linktype=route&CITY_ORIGIN=Seattle&STATE_ORIGIN=WA&CITY_DESTINATION=Portland&STATE_DESTINATION=OR";
    const std::string seattleStop = "&STOP1_CITY=Seattle&STOP1_STATE=WA";
    const Case cases[] = {
        {__LINE__, "&STOP1_CITY=Anchorage&STOP1_STATE=AK", 0, 19, true},
        {__LINE__, "&STOP1_CITY=Anchorage&STOP1_STATE=ak", 0, 19, true},
        {__LINE__, "&STOP1_CITY=Honolulu&STOP1_STATE=HI", 0, 20, true},
        {__LINE__, "&STOP1_CITY=Worcester&STOP1_STATE=MA&STOP2_CITY=Hilo&STOP2_STATE=HI", 0, 20, true},
        {__LINE__, "&STOP1_CITY=Anchorage&STOP1_STATE=AK&STOP1_ZIP=99501", 1, 53, false},
    };
    for (const Case& c : cases) {
        const Answer page = Run(seattleToPortland + c.request, NoRouteBetween({seattle, anchorage, portland}));
        EXPECT_EQ(page.exchanges, c.exchanges) << c.line;
        EXPECT_FALSE(IsResultsPage(page.page)) << c.line;
        EXPECT_EQ(Count(page.page, Message(c.shown)), 1u) << c.line << "\n" << page.page;
        EXPECT_EQ(Count(page.page, "<p class=\"message\">" + Message(c.shown) + "</p>"), c.inStopSlot ? 1u : 0u)
            << c.line;
        // Not a place that was not found, nor a route that is merely missing.
        for (const std::string& wrong : {PageText("stop_not_found"), Message(43), Message(30), Message(31)}) {
            EXPECT_EQ(page.page.find(wrong), std::string::npos) << c.line << ": " << wrong;
        }
        // The stop stays as typed in its slot, to be corrected or removed.
        const std::vector<PageForm> forms = ReadForms(page.page);
        const PageForm* form = FindForm(forms, "planner");
        ASSERT_NE(form, nullptr) << c.line;
        EXPECT_TRUE(form->Has("STOP1_city")) << c.line << ": " << form->Body();
    }

    // Both ends in Alaska, given by ZIP code, through a stop in Washington.
    const Answer alaska = Run("link=trip&linktype=route&CITY_ORIGIN=Anchorage&STATE_ORIGIN=AK&ZO=99501&"
                              "CITY_DESTINATION=Fairbanks&STATE_DESTINATION=AK&ZD=99701" +
                                  seattleStop,
                              NoRouteBetween({anchorage, seattle, fairbanks}));
    EXPECT_EQ(alaska.exchanges, 1);
    EXPECT_EQ(Count(alaska.page, Message(53)), 1u) << alaska.page;
    EXPECT_EQ(alaska.page.find(Message(43)), std::string::npos);

    // Within Alaska a route that fails is no matter of leaving it.
    const Answer within = Run("link=trip&linktype=route&CITY_ORIGIN=Anchorage&STATE_ORIGIN=AK&ZO=99501&"
                              "CITY_DESTINATION=Fairbanks&STATE_DESTINATION=AK&ZD=99701&STOP1_ZIP=99645",
                              NoRouteBetween({anchorage, {"PALMER", "AK", 61.60, -149.11}, fairbanks}));
    EXPECT_EQ(within.exchanges, 1);
    EXPECT_EQ(Count(within.page, Message(43)), 1u) << within.page;
    EXPECT_EQ(within.page.find(Message(53)), std::string::npos);
}

}  // namespace
}  // namespace hodomex

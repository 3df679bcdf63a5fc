// Whole trip requests whose route server answers texts that try to become
// markup or template code: candidate lists of an ambiguous answer, and the
// place fields and narrative of an accepted route. Every such text reaches
// the page escaped, and a template reference inside one is never expanded
// (the request carries a field whose value would show if it were).
#include <gtest/gtest.h>

#include <string>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "maps/map_url_settings.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

// What a server text holds: the end of an attribute, a script, and template
// code that would show the request's canary field.
const char kHostile[] = "\"'><script>x</script>$GEO_ECHO_CANARY @GEO_URL_ENCODE($GEO_ECHO_CANARY)";
const char kCanary[] = "canary-value-q7Zk";

class HostileServerValues : public RequestFixture {
protected:
    void TearDown() override {
        ResetMapUrlSettings();
        RequestFixture::TearDown();
    }

    std::string Page(const CZLTrek& answer, const std::string& query) {
        FakeRouteServer server(answer);
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                   "ServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = " +
                                       std::to_string(server.Port()) + "\n");
        Get(query.c_str());
        TripApplication application;
        testing::internal::CaptureStdout();
        application.Run();
        const std::string output = testing::internal::GetCapturedStdout();
        server.Finish();
        EXPECT_EQ(server.Exchanges(), 1);
        return output;
    }

    static void ExpectSafe(const std::string& page) {
        EXPECT_NE(page.find("end of page"), std::string::npos) << page;
        EXPECT_EQ(page.find(kCanary), std::string::npos) << page;
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
        EXPECT_EQ(page.find("<SCRIPT"), std::string::npos) << page;
        EXPECT_EQ(page.find("$GEO_ECHO"), std::string::npos) << page;
        EXPECT_EQ(page.find("@GEO_URL"), std::string::npos) << page;
        EXPECT_EQ(page.find("\"'>"), std::string::npos) << page;
    }
};

std::unique_ptr<Place> HostilePlace() {
    auto place = std::make_unique<Place>();
    place->name = kHostile;
    place->address1 = kHostile;
    place->city = kHostile;
    place->state = kHostile;
    place->postalCode = kHostile;
    return place;
}

const std::string kQuery = std::string("link=trip&CANARY=") + kCanary +
                           "&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&"
                           "ADDR_DESTINATION=2+Elm+St&CITY_DESTINATION=Providence&STATE_DESTINATION=RI";

TEST_F(HostileServerValues, CandidateListsAreEscaped) {
    WriteFile("pages/trip.html",
              "<!$GEO_OUTPUT origin_street_ambig_list>\n<!$GEO_OUTPUT origin_city_ambig_list>\n"
              "<!$GEO_OUTPUT origin_block_ambig_list>\n<!$GEO_OUTPUT origin_zip_ambig_list>\n"
              "<!$GEO_OUTPUT dest_street_ambig_list>\n<!$GEO_OUTPUT dest_city_ambig_list>\n"
              "<!$GEO_OUTPUT dest_block_ambig_list>\n<!$GEO_OUTPUT dest_zip_ambig_list>\n"
              "<!$GEO_OUTPUT hidden>\nend of page\n");
    // Each kind of ambiguity the ends can have, with hostile candidates.
    for (const int status : {1, 2, 3, 4}) {
        CZLTrek answer;
        answer.SetResult(10);
        for (int end = 0; end < 2; ++end) {
            auto location = std::make_unique<TrekLocation>();
            location->SetStatus(status);
            location->city = kHostile;
            location->var2 = "A";
            for (int i = 0; i < 3; ++i) location->GetCandidates().Append(HostilePlace());
            answer.AddLocation(std::move(location));
        }
        const std::string page = Page(answer, kQuery);
        SCOPED_TRACE(status);
        ExpectSafe(page);
    }
}

TEST_F(HostileServerValues, PlaceFieldsAndNarrativeAreEscaped) {
    WriteFile("pages/trip.html",
              "<!$GEO_IF results>\n"
              "[$GEO_ORIGIN_NAME][$GEO_ORIGIN_ADDRESS][$GEO_ORIGIN_CITY][$GEO_ORIGIN_STATE][$GEO_ORIGIN_ZIP]\n"
              "[$GEO_DEST_NAME][$GEO_DEST_ADDRESS][$GEO_DEST_CITY][$GEO_DEST_STATE][$GEO_DEST_ZIP]\n"
              "[$GEO_FIRST_STREET]\n"
              "<!$GEO_LOOP trip_directions>\n$GEO_MANEUVER_NUM: $GEO_MANEUVER_TEXT\n<!$GEO_LOOP END trip_directions>\n"
              "<!$GEO_IF END>\n"
              "<!$GEO_OUTPUT hidden>\nend of page\n");
    CZLTrek answer;
    answer.SetResult(0);
    for (int end = 0; end < 2; ++end) {
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(0);
        static_cast<Place&>(*location) = *HostilePlace();
        location->var2 = "A";
        location->position = LatLng(42.0 - end * 0.2, -71.0);
        answer.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    for (const int turn : {8, 1, 2, 5}) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetTurnType(turn);
        maneuver->SetDirection(1);
        maneuver->SetStreet(kHostile);
        maneuver->SetStreetChanged(true);
        maneuver->SetDistance(1.5f);
        maneuver->SetSeconds(90);
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    answer.GetLegs().Append(std::move(leg));
    const std::string page = Page(answer, kQuery);
    ExpectSafe(page);
    // The texts are there, escaped once.
    EXPECT_NE(page.find("&quot;&#39;&gt;&lt;script&gt;x&lt;/script&gt;&#36;GEO_ECHO_CANARY"), std::string::npos)
        << page;
    EXPECT_NE(page.find("4: "), std::string::npos) << page;
}

}  // namespace
}  // namespace hodomex

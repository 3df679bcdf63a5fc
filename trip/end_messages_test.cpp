/*
 * Checks the exact text of the four message writers against many states of a trip and its answer.
 * The fixture's dictionary answers "m" and the number, so an expected "m1\n.m19" shows which
 * messages were joined and what stands between them. Two tables hold a small set-up function per
 * row, run after a reset, while the later tests change the fixture step by step and build on what
 * earlier steps left. What an end's own tests would answer is handed in by hand, apart from the
 * location statuses, so a row has to set both where both matter.
 */
#include "trip/end_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "trip/result_page_fixture_for_tests.h"

namespace hodomex {
namespace {

// The members are public because the tables' functions reach the fixture through a plain
// EndMessages reference, where protected members could not be used.
class EndMessages : public ResultPageFixture {
public:
    // Both ends given with a city, so that no message is due by default.
    // The route server answered (with no locations), unless a case says otherwise.
    void SetUp() override {
        // Comes first, so that the values below are laid over the base fixture's own.
        ResultPageFixture::SetUp();
        origin.place.city = "BOSTON";
        destination.place.city = "ALBANY";
        trip.hasResult = true;
    }

    // Fills the answer up to two resolved locations before one is picked by index. SetStatus(1,
    // ...) on an empty answer adds two and changes the second, so the origin stays resolved. A
    // later call adds nothing and changes the named end alone.
    void SetStatus(int end, int32_t status) {
        while (trip.trek.GetLocations().Count() < 2) AddResultLocation(kLocationResolved);
        trip.trek.GetLocations().At(end)->SetStatus(status);
    }

    // Back to the state of SetUp, between cases.
    void Reset() {
        // SetUp runs once for a whole test, not once for a table row, so the loops call this
        // instead. Whatever a new row changes has to be put back here, or it leaks into the rows
        // after it.
        trip.trek.GetLocations().Reset();
        trip.hasResult = false;
        // A fresh state drops the bad-state and ambiguity flags and the POI list together.
        for (TripEndState& end : trip.ends) end = TripEndState();
        origin = LocationInput();
        destination = LocationInput();
        flags = RequestFlags();
        // Without this the link=trip of one base row would last into the next, which expects no
        // text for an ambiguity off that page.
        fields.Clear();
        origin.place.city = "BOSTON";
        destination.place.city = "ALBANY";
        trip.hasResult = true;
    }

    // An empty Place will do, as the rows need only a list that is not empty. The list takes
    // ownership of it.
    void AddPoi(int end) { trip.ends[end].pois.Append(std::make_unique<Place>()); }
};

// One row of a table. The line is kept because all rows share one EXPECT_EQ, whose own position
// would not tell which row failed.
struct MessageCase {
    int line;
    int end;
    std::function<void(EndMessages&, EndAnswers&)> setUp;
    const char* text;
};

TEST_F(EndMessages, TripApplicationEndMessages) {
    using F = EndMessages;
    const MessageCase cases[] = {
        {__LINE__, 0, [](F&, EndAnswers&) {}, ""},
        // Absent ends.
        {__LINE__, 0, [](F& f, EndAnswers&) { f.origin.fieldsAbsent = 1; }, "m37"},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.destination.fieldsAbsent = 1; }, "m38"},
        {__LINE__, 0, [](F& f, EndAnswers&) { f.origin.fieldsAbsent = f.destination.fieldsAbsent = 1; }, ""},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.origin.fieldsAbsent = f.destination.fieldsAbsent = 1; }, ""},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // The category decides before the other end is looked at: both ends are absent as in
             // the two rows above, which give nothing, yet 36 is told.
             f.origin.fieldsAbsent = f.destination.fieldsAbsent = 1;
             f.origin.poiCategory = "Dining";
         },
         "m36"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             f.destination.fieldsAbsent = 1;
             f.destination.poiCategory = "Dining";
         },
         "m36"},
        // Nothing usable entered.
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // Lower-case "us" counts as the country. Without a state it brings 16 for the origin,
             // where no country at all brings "."; the destination gets 16 even without a country.
             // Message 17 is not added after this text.
             f.origin.place.city = "";
             f.origin.place.country = "us";
         },
         "m0m16"},
        {__LINE__, 0, [](F& f, EndAnswers&) { f.origin.place.city = ""; }, "m0."},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // The state turns 16 into ".", but a state and a country alone are still nothing
             // usable.
             f.origin.place.city = "";
             f.origin.place.country = "US";
             f.origin.place.state = "MA";
         },
         "m0."},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.destination.place.city = ""; }, "m1\nm16"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             f.destination.place.city = "";
             f.destination.place.state = "NY";
         },
         "m1\n."},
        // An ambiguous end without a city is not "nothing entered".
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // The ambiguity is looked at before the empty city, else this would read "m0.".
             f.origin.place.city = "";
             f.SetStatus(0, kLocationCityAmbiguous);
             a.ambiguous = true;
         },
         "m23"},
        // US without state and postal code.
        {__LINE__, 0, [](F& f, EndAnswers&) { f.origin.place.country = "US"; }, "m17\n"},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.destination.place.country = "US"; }, "m18\n"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             // The postal code stands in for the missing state, so 18 is not due.
             f.destination.place.country = "US";
             f.destination.place.postalCode = "12207";
         },
         ""},
        // Bad states, also after another text.
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // The flag calls for the text and the state's name picks its number, so both are set.
             f.origin.place.state = "AK";
             f.trip.ends[0].badState = 1;
         },
         "m19"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             f.destination.place.state = "HI";
             f.trip.ends[1].badState = 1;
         },
         "m20"},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // CheckRemoteStates refuses the spelled-out names too. They get the number of the
             // end, 21 or 22, not that of the state.
             f.origin.place.state = "ALASKA";
             f.trip.ends[0].badState = 1;
         },
         "m21"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             f.destination.place.state = "HAWAII";
             f.trip.ends[1].badState = 1;
         },
         "m22"},
        {__LINE__, 1,
         [](F& f, EndAnswers&) {
             // No city gives "m1\n", the state being there gives ".", and the bad state then adds
             // "m19".
             f.destination.place.city = "";
             f.destination.place.state = "AK";
             f.trip.ends[1].badState = 1;
         },
         "m1\n.m19"},
        {__LINE__, 0, [](F& f, EndAnswers&) { f.trip.ends[0].badState = 1; }, ""},  // no state: no message
        // Ambiguity, by location status.
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             // The status picks the kind of list and the end picks the number: city is 23 for the
             // origin, 24 here.
             f.SetStatus(1, kLocationCityAmbiguous);
             a.ambiguous = true;
         },
         "m24"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             f.SetStatus(0, kLocationStreetAmbiguous);
             a.ambiguous = true;
         },
         "m25"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             // Both street statuses lead to the same text, just as DeriveAmbiguityFlags folds them
             // into one flag.
             f.SetStatus(1, kLocationStreetAmbiguousOther);
             a.ambiguous = true;
         },
         "m26"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             f.SetStatus(0, kLocationBlockAmbiguous);
             a.ambiguous = true;
         },
         "m27"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             f.SetStatus(1, kLocationBlockAmbiguous);
             a.ambiguous = true;
         },
         "m28"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // The category is the user's own text put into HTML, so its "&" has to come out as
             // "&amp;".
             f.Request("OPC=Gas+%26+Food");
             f.origin.poiCategory = "Gas & Food";
             f.AddPoi(0);
             a.ambiguous = true;
         },
         "m29 Gas &amp; Food.\n"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             f.SetStatus(0, kLocationCityAmbiguous);
             f.origin.isStatic = 1;  // a static end is never shown as ambiguous
             a.ambiguous = true;
         },
         ""},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // This status has no ambiguity text, and the ambiguous answer still holds back 30,
             // although input is needed.
             f.SetStatus(0, kLocationCounted);
             a.ambiguous = true;
             a.needsInput = true;
         },
         ""},
        // Needing input.
        {__LINE__, 0, [](F&, EndAnswers& a) { a.needsInput = true; }, "m30"},
        {__LINE__, 1, [](F&, EndAnswers& a) { a.needsInput = true; }, "m31"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             // A category with an empty POI list: 32, the category, "<BR>", then 33.
             f.Request("DPC=Lodging");
             f.destination.poiCategory = "Lodging";
             a.needsInput = true;
         },
         "m32 Lodging<BR>m33"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // With a POI already chosen, an empty list no longer means that none was found, so 34
             // takes the place of 32 and 33.
             f.Request("OPC=Lodging");
             f.origin.poiCategory = "Lodging";
             f.origin.poiChosen = 1;
             a.needsInput = true;
         },
         "m34"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             f.destination.poiCategory = "Lodging";
             f.AddPoi(1);
             a.needsInput = true;
         },
         "m35"},
    };
    for (const MessageCase& c : cases) {
        Reset();
        EndAnswers answers;
        c.setUp(*this, answers);
        // EXPECT_EQ does not stop the loop, so one wrong row does not hide the others.
        EXPECT_EQ(TripEndMessage(Context(), messages, c.end, answers).str(), c.text) << "line " << c.line;
    }
}

TEST_F(EndMessages, BaseEndMessages) {
    using F = EndMessages;
    const MessageCase cases[] = {
        {__LINE__, 0, [](F&, EndAnswers&) {}, ""},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // The city is emptied as well, to show that absence is tested first: otherwise this
             // would give "m0<BR>\n".
             f.origin.fieldsAbsent = 1;
             f.origin.place.city = "";
         },
         ""},
        {__LINE__, 0, [](F& f, EndAnswers&) { f.origin.place.city = ""; }, "m0<BR>\n"},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.destination.place.city = ""; }, "m1<BR>\n"},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             f.origin.place.state = "HI";
             f.trip.ends[0].badState = 1;
         },
         "m2\n"},
        {__LINE__, 0,
         [](F& f, EndAnswers&) {
             // The bad-state text follows the one for the missing city. As the next row shows, the
             // flag is enough here even with an empty state, whereas TripEndMessage then says
             // nothing.
             f.origin.place.city = "";
             f.origin.place.state = "AK";
             f.trip.ends[0].badState = 1;
         },
         "m0<BR>\nm3<BR>\n"},
        {__LINE__, 1, [](F& f, EndAnswers&) { f.trip.ends[1].badState = 1; }, "m4<BR>\n"},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // The link's value is compared without regard to case.
             f.Request("link=TRIP");
             a.ambiguous = true;
         },
         "m5<BR>\n"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             // The text for the ambiguity is written first, and as something is then written, 8 is
             // left out.
             f.Request("link=trip");
             a.ambiguous = true;
             a.needsInput = true;
         },
         "m6<BR>\n"},
        // Not on the "trip" page, or a static end: the ambiguity is not told.
        {__LINE__, 0, [](F&, EndAnswers& a) { a.ambiguous = true; }, ""},
        {__LINE__, 0,
         [](F& f, EndAnswers& a) {
             // A static end skips 5, so nothing is written yet and the need for input is told.
             f.Request("link=trip");
             f.origin.isStatic = 1;
             a.ambiguous = true;
             a.needsInput = true;
         },
         "m7<BR>m49<BR>"},
        {__LINE__, 1, [](F&, EndAnswers& a) { a.needsInput = true; }, "m8<BR>m49<BR>"},
        {__LINE__, 1,
         [](F& f, EndAnswers& a) {
             f.destination.place.city = "";
             a.needsInput = true;
         },
         "m1<BR>\n"},
    };
    for (const MessageCase& c : cases) {
        Reset();
        EndAnswers answers;
        c.setUp(*this, answers);
        EXPECT_EQ(BaseEndMessage(Context(), messages, c.end, answers).str(), c.text) << "line " << c.line;
    }
}

// An end that was never looked up (the other end was missing or its state
// stopped the trip, or the route server could not be asked: no answer came
// back) is not "not found".
TEST_F(EndMessages, AnEndNotLookedUpNeedsNoInput) {
    // The values are in the order of the struct: not ambiguous, but needing input.
    const EndAnswers needsInput{false, true};
    Request("link=trip");
    // SendRequest leaves this after a failed exchange; a trip refused by CheckRemoteStates never
    // gets as far as setting it.
    trip.hasResult = false;
    EXPECT_EQ(TripEndMessage(Context(), messages, 1, needsInput).str(), "");
    EXPECT_EQ(BaseEndMessage(Context(), messages, 1, needsInput).str(), "");
    // ...while the bad state of the other end is still told.
    origin.place.state = "HI";
    trip.ends[0].badState = 1;
    EXPECT_EQ(TripEndMessage(Context(), messages, 0, needsInput).str(), "m20");
    EXPECT_EQ(TripEndMessage(Context(), messages, 1, needsInput).str(), "");
    // The same answers now bring a text, so the silence above came from the missing answer alone.
    trip.hasResult = true;
    trip.ends[0].badState = 0;
    EXPECT_EQ(TripEndMessage(Context(), messages, 1, needsInput).str(), "m31");
    EXPECT_EQ(BaseEndMessage(Context(), messages, 1, needsInput).str(), "m8<BR>m49<BR>");
}

// A postal-code list is told as one, not as an end that needs input.
TEST_F(EndMessages, APostalCodeListIsTold) {
    const EndAnswers needsInput{false, true};
    for (int end = 0; end < 2; ++end) {
        Reset();
        // The flag is set directly here; in a real trip DeriveAmbiguityFlags takes it from the
        // location status. It has to win over 30 and 31, hence the needsInput answer.
        trip.ends[end].zipAmbiguous = 1;
        EXPECT_EQ(TripEndMessage(Context(), messages, end, needsInput).str(), end == 0 ? "m51" : "m52");
        EXPECT_EQ(TripEndMessage(Context(), messages, 1 - end, {}).str(), "");
        // A static end shows no list, so the text falls back to the one for needed input. The
        // change reaches the fixture's own input, and Reset undoes it for the next end.
        Context().End(end).isStatic = 1;
        EXPECT_EQ(TripEndMessage(Context(), messages, end, needsInput).str(), end == 0 ? "m30" : "m31");
    }
}

TEST_F(EndMessages, CityToCityTripUsesTheBaseWriter) {
    // The "<BR>\n" tells the writers apart: the trip application's own would give "m0." for this
    // origin.
    flags.cityToCity = 1;
    origin.place.city = "";
    EXPECT_EQ(TripEndMessage(Context(), messages, 0, {}).str(), "m0<BR>\n");
}

TEST_F(EndMessages, GeneralMessages) {
    // No link is given yet, so nothing is said about the route.
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "");

    origin.fieldsAbsent = destination.fieldsAbsent = 1;
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "m41\n");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "<b>m9</b><br>\n");

    // A failed route on the "trip" page; with both ends missing nothing was
    // planned, and asking for them is all there is to say.
    Request("link=trip");
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "m41\n");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "<b>m9</b><br>\n");
    origin.fieldsAbsent = destination.fieldsAbsent = 0;
    // No step above sets routeStatus: the failure told here is the status the fixture starts with.
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "m42m43");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "<B>m10</B>");

    // No answer (no route was asked: an end missing or its state refused):
    // the ends' messages tell why.
    trip.hasResult = false;
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "");
    trip.hasResult = true;

    // The route server could not be asked, on any page.
    flags.routeExchangeFailed = 1;
    // The failed exchange is told ahead of 42 and 43, though the status still says failure and the
    // page is still "trip".
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "m50\n");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "<B>m50</B>");
    Request("link=hodomex");
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "m50\n");
    flags.routeExchangeFailed = 0;
    Request("link=trip");

    // ...unless an end's ambiguity explains it.
    for (int32_t TripEndState::*flag :
         {&TripEndState::blockAmbiguous, &TripEndState::streetAmbiguous, &TripEndState::zipAmbiguous}) {
        // One flag on one end is enough. It is cleared again so that the next is tried alone.
        trip.ends[1].*flag = 1;
        EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "");
        trip.ends[1].*flag = 0;
    }
    // A POI list explains the failure too, but not to the base writer, which still tells 10.
    trip.ends[0].pois.Append(std::make_unique<Place>());
    EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), "");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "<B>m10</B>");

    // A route that did not fail, or another page.
    flags.routeStatus = kRouteAmbiguous;
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "");
    // Back to failure, so that the page alone accounts for the empty text below.
    flags.routeStatus = kRouteFailure;
    Request("link=hodomex");
    EXPECT_EQ(BaseGeneralMessage(Context(), messages).str(), "");
}

// A failed route between Alaska and another state says that no roads join
// them, by the state the route server located (a ZIP code alone gives none
// in the form) or else the form's; within one side the usual advice stays.
TEST_F(EndMessages, NoRoadsBetweenAlaskaAndTheOtherStates) {
    // Index 0 is the origin, 1 the destination. The fourth row mixes the sources, a located AK
    // against WA from the form. In the last row the other state is unknown, which does not count
    // as another state, so 43 stays.
    struct Case {
        const char* formStates[2];
        const char* locatedStates[2];
        const char* text;
    } cases[] = {
        {{"AK", "WA"}, {"", ""}, "m42m53"},
        {{"WA", "AK"}, {"", ""}, "m42m53"},
        {{"", ""}, {"AK", "WA"}, "m42m53"},
        {{"", "WA"}, {"AK", ""}, "m42m53"},
        {{"AK", "AK"}, {"", ""}, "m42m43"},
        {{"MI", "WA"}, {"", ""}, "m42m43"},
        {{"AK", ""}, {"", ""}, "m42m43"},
    };
    for (const Case& c : cases) {
        Reset();
        Request("link=trip");
        flags.routeStatus = kRouteFailure;
        for (int end = 0; end < 2; ++end) {
            Context().End(end).place.state = c.formStates[end];
            // Has to come before At(end) below, since the first turn creates both locations.
            SetStatus(end, kLocationResolved);
            trip.trek.GetLocations().At(end)->state = c.locatedStates[end];
        }
        EXPECT_EQ(TripGeneralMessage(Context(), messages).str(), c.text)
            << c.formStates[0] << c.locatedStates[0] << " - " << c.formStates[1] << c.locatedStates[1];
    }
}

}  // namespace
}  // namespace hodomex

/*
 * Checks the sentences built for trip maneuvers, the compass words used in them and the street
 * name read back out of them. Table rows become real maneuvers through MakeManeuver and go into a
 * ManeuverList, because a sentence can depend on the maneuver that follows in the list. The first
 * two tests call BuildNarrative on a maneuver directly; the last one goes through FirstStreetName,
 * which works on the sentence of a whole list. Rows of the two case tables carry their source
 * line, so a failure inside a loop still points at its row.
 */
#include "trip/narrative.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hodomex {
namespace {

// One maneuver as a plain aggregate, so that table rows can be brace lists. The lists are
// positional: changing the order of the fields changes the meaning of the rows below.
struct ManeuverSpec {
    int turnType;
    const char* street;
    // For types 1, 2 and 3 this decides whether the maneuver's own street is named. For types 7
    // and 8 it is the flag of the following maneuver that counts, and it adds the "toward" part.
    bool streetChanged;
    // Compass code as in the CompassWords test; -1 gives an empty word, which leaves two blanks in
    // a row in some sentences.
    int direction;
    // When not empty, this is the finished sentence and the other fields do not shape it.
    const char* narrative;
};

// Returns a unique_ptr because that is the form in which the tests hand maneuvers to
// ManeuverList::Append.
std::unique_ptr<CZLManeuver> MakeManeuver(const ManeuverSpec& spec) {
    auto maneuver = std::make_unique<CZLManeuver>();
    maneuver->SetTurnType(spec.turnType);
    maneuver->SetStreet(spec.street);
    maneuver->SetStreetChanged(spec.streetChanged);
    maneuver->SetDirection(spec.direction);
    maneuver->SetNarrative(spec.narrative);
    return maneuver;
}

// Only the turn type is tested, so no maneuver is built from this value. The sentinel applies to
// `next` alone: the row with type -5 shows that a negative type is fine for the maneuver itself.
constexpr ManeuverSpec kNoNext{-1, "", false, -1, ""};

TEST(Narrative, SentencesByTurnType) {
    struct Case {
        int line;
        ManeuverSpec maneuver;
        ManeuverSpec next;  // turn type -1: the maneuver is the last of its list
        const char* sentence;
    };
    // An empty street is not handled alike by all types. Type 7 keeps its " on " and ends in
    // "proceed  on ", type 8 drops it and ends in "going ", and type 9 puts "ferry" in place of
    // the name. Types outside the known range, such as 42 and -5, fall back to "Continue on".
    const Case cases[] = {
        {__LINE__, {1, "Main St", true, 1, ""}, kNoNext, "Turn right onto Main St"},
        {__LINE__, {1, "Main St", false, 1, ""}, kNoNext, "Turn right"},
        {__LINE__, {2, "Elm St", true, 1, ""}, kNoNext, "Turn left onto Elm St"},
        {__LINE__, {3, "Elm St", true, 1, ""}, kNoNext, "Go straight onto Elm St"},
        {__LINE__, {3, "Elm St", false, 1, ""}, {1, "Oak", true, 1, ""}, "Go straight"},
        {__LINE__, {4, "I-95", false, 1, ""}, kNoNext, "Merge onto I-95"},
        {__LINE__, {4, "", false, 1, ""}, kNoNext, "Merge onto "},
        {__LINE__, {5, "I-70", false, 1, ""}, kNoNext, "Take the I-70 exit"},
        {__LINE__, {6, "", false, 1, ""}, kNoNext, "Take the  exit"},
        {__LINE__, {7, "US-6", false, 8, ""}, {1, "Oak Ave", false, 1, ""}, "Perform a U-turn and proceed East on US-6"},
        {__LINE__, {7, "US-6", false, 8, ""}, {1, "Oak Ave", true, 1, ""},
         "Perform a U-turn and proceed East on US-6 toward Oak Ave"},
        {__LINE__, {7, "", false, -1, ""}, kNoNext, "Perform a U-turn and proceed  on "},
        {__LINE__, {8, "Elm St", false, 4, ""}, {1, "Oak Ave", true, 1, ""}, "Start out going South on Elm St toward Oak Ave"},
        {__LINE__, {8, "Elm St", false, 4, ""}, kNoNext, "Start out going South on Elm St"},
        {__LINE__, {8, "", false, -1, ""}, kNoNext, "Start out going "},
        {__LINE__, {8, "", true, -1, ""}, {2, "Oak Ave", true, 1, ""}, "Start out going  toward Oak Ave"},
        {__LINE__, {9, "Ferry Line", false, 1, ""}, kNoNext, "Get on Ferry Line"},
        {__LINE__, {9, "", false, 1, ""}, kNoNext, "Get on ferry"},
        {__LINE__, {10, "", false, 1, ""}, kNoNext, "Get off ferry and proceed"},
        {__LINE__, {10, "Dock Rd", false, 1, ""}, kNoNext, "Get off ferry and proceed onto Dock Rd"},
        {__LINE__, {11, "I-5 N", false, 1, ""}, kNoNext, "Take the I-5 N ramp"},
        {__LINE__, {12, "Main St", true, 1, ""}, kNoNext, "Keep right"},
        {__LINE__, {13, "Main St", true, 1, ""}, kNoNext, "Keep left"},
        {__LINE__, {0, "Main St", false, 1, ""}, kNoNext, "Continue on Main St"},
        {__LINE__, {42, "Main St", true, 1, ""}, kNoNext, "Continue on Main St"},
        {__LINE__, {-5, "", false, 1, ""}, kNoNext, "Continue on "},
        // A sentence from the server is kept word for word, whatever the type.
        {__LINE__, {1, "Main St", true, 1, "  Bear right, then stop. "}, kNoNext, "  Bear right, then stop. "},
    };
    for (const Case& c : cases) {
        ManeuverList list;
        list.Append(MakeManeuver(c.maneuver));
        // Appended second, so that Head() stays the maneuver under test and this one is its
        // successor.
        if (c.next.turnType != -1) list.Append(MakeManeuver(c.next));
        // A leftover text shows that BuildNarrative replaces the string instead of adding to it.
        String sentence = "stale";
        EXPECT_EQ(BuildNarrative(*list.Head(), sentence), 0);
        EXPECT_EQ(sentence.str(), c.sentence) << "line " << c.line;
    }
}

TEST(Narrative, NextManeuverIsTheNextOfTheHoldingListOnly) {
    // A copy taken out of its list has no next maneuver any more.
    ManeuverList list;
    list.Append(MakeManeuver({8, "Elm St", false, 1, ""}));
    list.Append(MakeManeuver({1, "Oak Ave", true, 1, ""}));
    // The original is followed by a maneuver that changes street, so its sentence would end in
    // "toward Oak Ave". The copy has the same fields but no successor, and that part is gone.
    const CZLManeuver copy(*list.Head());
    String sentence;
    BuildNarrative(copy, sentence);
    EXPECT_EQ(sentence.str(), "Start out going North on Elm St");
}

TEST(Narrative, CompassWords) {
    // Indexed by code. The empty words at 0 and 9 are the codes just outside the valid range 1 to
    // 8.
    const char* words[] = {"", "North", "Northwest", "Northeast", "South", "Southeast", "Southwest", "West", "East", ""};
    for (int code = -1; code <= 9; ++code) {
        // -1 has no slot in the table, so it must be caught before the lookup.
        const char* expected = code < 0 ? "" : words[code];
        EXPECT_EQ(GetDirectionName(code).str(), expected) << code;
    }
    // The overload for a maneuver has to agree with the one for a code.
    CZLManeuver maneuver;
    EXPECT_EQ(GetDirectionName(maneuver).str(), "");  // the unset -1
    maneuver.SetDirection(7);
    EXPECT_EQ(GetDirectionName(maneuver).str(), "West");
}

// The street is the text between an "on" or "onto" and an end mark: "to", "toward" or a period.
// Without an end mark the result is empty, even when a street is plainly there.
TEST(Narrative, FirstStreetName) {
    struct Case {
        int line;
        ManeuverSpec first;
        const char* street;
    };
    const Case cases[] = {
        {__LINE__, {0, "", false, 1, "Start out going North on Main St toward Elm St"}, "Main St"},
        {__LINE__, {0, "", false, 1, "Turn right onto Elm St"}, ""},   // no end mark after the street
        {__LINE__, {0, "", false, 1, "Continue on Main St."}, "Main St"},
        {__LINE__, {0, "", false, 1, "Turn right onto Elm St to the mall"}, "Elm St"},
        {__LINE__, {0, "", false, 1, "Keep right"}, ""},
        {__LINE__, {0, "", false, 1, "Merge ON I-5 TO Seattle"}, "I-5"},  // marks ignore case
        // Built sentences count too (the next maneuver changes street).
        {__LINE__, {7, "US-6", false, 8, ""}, "US-6"},
        // A street that itself starts with "to" keeps its name.
        {__LINE__, {0, "", false, 1, "Start out going North on Tower Rd toward Elm St"}, "Tower Rd"},
    };
    for (const Case& c : cases) {
        ManeuverList list;
        list.Append(MakeManeuver(c.first));
        // For the row without a given sentence this successor supplies the end mark: the built
        // text is "Perform a U-turn and proceed East on US-6 toward Second St", which yields
        // "US-6".
        list.Append(MakeManeuver({1, "Second St", true, 1, ""}));
        EXPECT_EQ(FirstStreetName(list).str(), c.street) << "line " << c.line;
    }
    // A list without maneuvers gives an empty name.
    EXPECT_EQ(FirstStreetName(ManeuverList()).str(), "");
}

}  // namespace
}  // namespace hodomex

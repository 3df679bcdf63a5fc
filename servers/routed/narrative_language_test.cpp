/*
 * Checks whole sentences, word for word, from tables of cases run in a loop, and then the mapping
 * from language numbers. Words fills a maneuver's fields, a row adds the language and the sentence
 * wanted, and the loop calls ManeuverSentence. The expected strings cover phrase choice, marks,
 * blanks and number format together, so a reworded phrase needs its rows changed with it.
 */
#include "servers/routed/narrative_language.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

// The defaults describe a changed street, heading east, with no next street and no distance. The
// direction is set for turns too, where it goes unused because their phrases have no "{D}".
// roundaboutExit stays 0, which keeps the roundabout phrases out until a test sets it.
ManeuverWords Words(int turn, const char* street, bool changed = true, int direction = 8, const char* toward = "",
                    double miles = 0) {
    ManeuverWords words;
    words.turnType = turn;
    words.street = street;
    words.streetChanged = changed;
    words.direction = direction;
    words.towardStreet = toward;
    words.miles = miles;
    return words;
}

TEST(NarrativeLanguage, SentencesOfEachTurnTypeInEachLanguage) {
    using L = NarrativeLanguage;
    // Some rows pin down edges. Direction -1 without a street gives "Start out going." with no
    // stray blank; US-6 is named although unchanged, since a U-turn is not turn-like; type 42
    // falls back to 0. 1.25 miles print as "1.2" because 1.25 is an exact tie, rounded to the even
    // digit, and 0.04 lies under 0.095 and keeps two decimals.
    const struct {
        // Filled with __LINE__, so a failure message leads to the row rather than to the loop.
        int line;
        ManeuverWords words;
        L language;
        bool detailed;
        const char* sentence;
    } cases[] = {
        {__LINE__, Words(8, "Main St", true, 4, "Elm St"), L::English, false,
         "Start out going south on Main St toward Elm St."},
        {__LINE__, Words(8, "", true, -1), L::English, false, "Start out going."},
        {__LINE__, Words(1, "Elm St"), L::English, false, "Turn right onto Elm St."},
        {__LINE__, Words(1, "Elm St", false), L::English, false, "Turn right to stay on Elm St."},
        {__LINE__, Words(1, "", false), L::English, false, "Turn right."},
        {__LINE__, Words(2, "Elm St", true, 8, "", 1.25), L::English, true, "Turn left onto Elm St. Go 1.2 miles."},
        {__LINE__, Words(3, "Elm St", true, 8, "", 0.04), L::English, true, "Go straight onto Elm St. Go 0.04 miles."},
        {__LINE__, Words(4, "US 131"), L::English, false, "Merge onto US 131."},
        {__LINE__, Words(5, ""), L::English, false, "Take the exit."},
        {__LINE__, Words(6, "Exit 7"), L::English, false, "Take the Exit 7 exit."},
        {__LINE__, Words(7, "US-6", false, 8), L::English, false, "Make a U-turn and proceed east on US-6."},
        {__LINE__, Words(9, "Island Ferry"), L::English, false, "Take the Island Ferry ferry."},
        {__LINE__, Words(10, ""), L::English, false, "Get off the ferry and proceed."},
        {__LINE__, Words(11, ""), L::English, false, "Take the ramp."},
        {__LINE__, Words(12, "Elm St", false), L::English, false, "Keep right to stay on Elm St."},
        {__LINE__, Words(13, "Elm St"), L::English, false, "Keep left onto Elm St."},
        {__LINE__, Words(42, "Main St"), L::English, false, "Continue on Main St."},
        {__LINE__, Words(8, "Main St", true, 7, "Elm St"), L::French, false,
         "Partez vers l'ouest sur Main St en direction de Elm St."},
        {__LINE__, Words(2, "Elm St", true, 8, "", 2.5), L::French, true,
         "Tournez à gauche sur Elm St. Parcourez 2,5 miles."},
        {__LINE__, Words(9, ""), L::French, false, "Prenez le bac."},
        {__LINE__, Words(8, "Main St", true, 1, "Elm St"), L::German, false,
         "Richtung Norden auf Main St in Richtung Elm St losfahren."},
        {__LINE__, Words(1, "Elm St", true, 8, "", 0.5), L::German, true,
         "Rechts abbiegen auf Elm St. 0,5 Meilen fahren."},
        {__LINE__, Words(12, "", false), L::German, false, "Rechts halten."},
        {__LINE__, Words(8, "Main St", true, 3), L::Italian, false, "Partire verso nord-est su Main St."},
        {__LINE__, Words(5, "Uscita 3", true, 8, "", 3.0), L::Italian, true,
         "Prendere l'uscita Uscita 3. Percorrere 3,0 miglia."},
        {__LINE__, Words(8, "Main St", true, 6, "Elm St"), L::Spanish, false,
         "Salga hacia el suroeste por Main St en dirección a Elm St."},
        {__LINE__, Words(2, "Elm St", false), L::Spanish, false, "Gire a la izquierda para seguir por Elm St."},
        {__LINE__, Words(10, "Island Road", true, 8, "", 0.3), L::Spanish, true,
         "Deje el ferry y continúe por Island Road. Recorra 0,3 millas."},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ goes on after a failure, so one run reports every row that differs.
        EXPECT_EQ(ManeuverSentence(c.words, c.language, c.detailed), c.sentence) << "line " << c.line;
    }
}

TEST(NarrativeLanguage, RoundaboutExitsAreCountedInEachLanguagesOrdinals) {
    // Type 1 alone would give "Turn right onto Elm St."; the rows below expect the roundabout
    // phrase instead, because the exit outranks the turn type.
    ManeuverWords words = Words(1, "Elm St");
    const struct {
        // In English 3 and 22 go by their last digit, 11 by the exception for 11 to 13.
        int exit;
        NarrativeLanguage language;
        const char* sentence;
    } cases[] = {
        {3, NarrativeLanguage::English, "At the roundabout, take the 3rd exit onto Elm St."},
        {11, NarrativeLanguage::English, "At the roundabout, take the 11th exit onto Elm St."},
        {22, NarrativeLanguage::English, "At the roundabout, take the 22nd exit onto Elm St."},
        {3, NarrativeLanguage::French, "Au rond-point, prenez la 3e sortie sur Elm St."},
        {4, NarrativeLanguage::German, "Im Kreisverkehr die 4. Ausfahrt auf Elm St nehmen."},
        {2, NarrativeLanguage::Italian, "Alla rotonda prendere la 2ª uscita su Elm St."},
        {5, NarrativeLanguage::Spanish, "En la rotonda, tome la 5.ª salida hacia Elm St."},
    };
    for (const auto& c : cases) {
        words.roundaboutExit = c.exit;
        EXPECT_EQ(ManeuverSentence(words, c.language, false), c.sentence) << c.exit;
    }
}

TEST(NarrativeLanguage, LanguageNumbersOfTheOptionWord) {
    EXPECT_EQ(LanguageOfNumber(2), NarrativeLanguage::French);
    EXPECT_EQ(LanguageOfNumber(3), NarrativeLanguage::German);
    EXPECT_EQ(LanguageOfNumber(4), NarrativeLanguage::Italian);
    EXPECT_EQ(LanguageOfNumber(5), NarrativeLanguage::Spanish);
    // Numbers without a case of their own: 6 is the first after Spanish, and 63 the largest that
    // six bits hold.
    for (uint32_t english : {0u, 1u, 6u, 10u, 63u}) {
        EXPECT_EQ(LanguageOfNumber(english), NarrativeLanguage::English) << english;
    }
}

}  // namespace
}  // namespace hodomex

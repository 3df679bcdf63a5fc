// The sentences of a route leg as the route server answers it: every kind
// of maneuver, in each of the five languages, names the road it leads onto
// (the reported fault: English answers carried no sentence, and the
// program's own "Keep left" leaves the road out).
#include "servers/routed/route_leg_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/trek_flags.h"

namespace hodomex {
namespace {

routing::Maneuver Step(int turn, const char* street, bool changed, int direction = 8) {
    routing::Maneuver maneuver;
    maneuver.turn_type = turn;
    maneuver.street = street;
    maneuver.street_changed = changed;
    maneuver.direction = direction;
    maneuver.miles = 1;
    maneuver.seconds = 60;
    maneuver.shape = {routing::Coord::FromDegrees(41.94, -85.63), routing::Coord::FromDegrees(41.95, -85.63)};
    return maneuver;
}

routing::Maneuver Roundabout(int turn, const char* street, int exit) {
    routing::Maneuver maneuver = Step(turn, street, true);
    maneuver.roundabout_exit = exit;
    return maneuver;
}

// One drive with every kind of maneuver, in the order the table lists them.
std::vector<routing::Maneuver> EveryKind() {
    return {
        Step(8, "Main Street", true, 4),       // start, toward the next street
        Step(1, "Elm Street", true),           // turn onto a named street
        Step(2, "", true),                     // turn onto an unnamed road
        Step(3, "Oak Street", true),           // straight on into another street
        Step(11, "", true),                    // an unnamed ramp: named after the road it leads to
        Step(4, "I-94", true),                 // merge
        Step(13, "US 131", true),              // keep left where the road changes
        Step(12, "US 131", false),             // keep right on the same road
        Step(6, "", true),                     // an unnamed exit
        Step(2, "Portage Road", true),         // turn at the end of the exit
        Step(7, "Portage Road", false, 7),     // U-turn
        Roundabout(3, "North Road", 2),        // round a roundabout onto a named road
        Roundabout(1, "", 1),                  // ... and onto an unnamed one
        Step(9, "Bois Blanc Line", true),      // onto the ferry
        Step(10, "Island Road", true),         // off the ferry
    };
}

std::vector<std::string> Sentences(uint32_t language) {
    const auto leg = MakeRouteLeg(EveryKind(), kTrekBriefNarrative | (language << kTrekLanguageShift));
    std::vector<std::string> sentences;
    for (const CZLManeuver& maneuver : leg->GetManeuvers()) sentences.push_back(maneuver.GetNarrative().str());
    return sentences;
}

TEST(RouteLegAnswer, EveryKindOfManeuverNamesItsRoadInEachLanguage) {
    const struct {
        uint32_t language;
        std::vector<std::string> sentences;
    } cases[] = {
        {1 /* English */,
         {
             "Start out going south on Main Street toward Elm Street.",
             "Turn right onto Elm Street.",
             "Turn left.",
             "Go straight onto Oak Street.",
             "Take the I-94 ramp.",
             "Merge onto I-94.",
             "Keep left onto US 131.",
             "Keep right to stay on US 131.",
             "Take the Portage Road exit.",
             "Turn left onto Portage Road.",
             "Make a U-turn and proceed west on Portage Road toward North Road.",
             "At the roundabout, take the 2nd exit onto North Road.",
             "At the roundabout, take the 1st exit.",
             "Take the Bois Blanc Line ferry.",
             "Get off the ferry and proceed onto Island Road.",
         }},
        {2 /* French */,
         {
             "Partez vers le sud sur Main Street en direction de Elm Street.",
             "Tournez à droite sur Elm Street.",
             "Tournez à gauche.",
             "Continuez tout droit sur Oak Street.",
             "Prenez la bretelle I-94.",
             "Insérez-vous sur I-94.",
             "Serrez à gauche sur US 131.",
             "Serrez à droite pour rester sur US 131.",
             "Prenez la sortie Portage Road.",
             "Tournez à gauche sur Portage Road.",
             "Faites demi-tour et repartez vers l'ouest sur Portage Road en direction de North Road.",
             "Au rond-point, prenez la 2e sortie sur North Road.",
             "Au rond-point, prenez la 1re sortie.",
             "Prenez le bac Bois Blanc Line.",
             "Quittez le bac et continuez sur Island Road.",
         }},
        {3 /* German */,
         {
             "Richtung Süden auf Main Street in Richtung Elm Street losfahren.",
             "Rechts abbiegen auf Elm Street.",
             "Links abbiegen.",
             "Geradeaus weiter auf Oak Street.",
             "Auffahrt I-94 nehmen.",
             "Auffahren auf I-94.",
             "Links halten auf US 131.",
             "Rechts halten, um auf US 131 zu bleiben.",
             "Ausfahrt Portage Road nehmen.",
             "Links abbiegen auf Portage Road.",
             "Wenden und Richtung Westen auf Portage Road in Richtung North Road weiterfahren.",
             "Im Kreisverkehr die 2. Ausfahrt auf North Road nehmen.",
             "Im Kreisverkehr die 1. Ausfahrt nehmen.",
             "Fähre Bois Blanc Line nehmen.",
             "Fähre verlassen und weiter auf Island Road.",
         }},
        {4 /* Italian */,
         {
             "Partire verso sud su Main Street in direzione di Elm Street.",
             "Svoltare a destra in Elm Street.",
             "Svoltare a sinistra.",
             "Proseguire dritto su Oak Street.",
             "Prendere la rampa I-94.",
             "Immettersi su I-94.",
             "Tenere la sinistra su US 131.",
             "Tenere la destra per restare su US 131.",
             "Prendere l'uscita Portage Road.",
             "Svoltare a sinistra in Portage Road.",
             "Fare inversione e proseguire verso ovest su Portage Road in direzione di North Road.",
             "Alla rotonda prendere la 2ª uscita su North Road.",
             "Alla rotonda prendere la 1ª uscita.",
             "Prendere il traghetto Bois Blanc Line.",
             "Scendere dal traghetto e proseguire su Island Road.",
         }},
        {5 /* Spanish */,
         {
             "Salga hacia el sur por Main Street en dirección a Elm Street.",
             "Gire a la derecha en Elm Street.",
             "Gire a la izquierda.",
             "Siga recto por Oak Street.",
             "Tome la rampa I-94.",
             "Incorpórese a I-94.",
             "Manténgase a la izquierda en US 131.",
             "Manténgase a la derecha para seguir por US 131.",
             "Tome la salida Portage Road.",
             "Gire a la izquierda en Portage Road.",
             "Cambie de sentido y continúe hacia el oeste por Portage Road en dirección a North Road.",
             "En la rotonda, tome la 2.ª salida hacia North Road.",
             "En la rotonda, tome la 1.ª salida.",
             "Tome el ferry Bois Blanc Line.",
             "Deje el ferry y continúe por Island Road.",
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(Sentences(c.language), c.sentences) << "language " << c.language;
}

TEST(RouteLegAnswer, DetailedNarrativeAddsTheDistance) {
    const auto leg = MakeRouteLeg({Step(13, "US 131", true)}, 1u << kTrekLanguageShift);
    EXPECT_EQ(leg->GetManeuvers().Head()->GetNarrative().str(), "Keep left onto US 131. Go 1.0 miles.");
}

// The first maneuver carries the trip's seconds, at least half a minute
// (which the program shows as "1 minute") for a drive of any length.
TEST(RouteLegAnswer, TheFirstManeuverCarriesTheTripsTime) {
    std::vector<routing::Maneuver> town = {Step(8, "Main Street", true), Step(1, "Michigan Avenue", true)};
    town[0].seconds = 9;
    town[1].seconds = 12;
    EXPECT_EQ(MakeRouteLeg(town, kTrekBriefNarrative)->GetManeuvers().Head()->GetSeconds(), 30);
    EXPECT_EQ(MakeRouteLeg(town, kTrekBriefNarrative)->GetManeuvers().Head()->GetMinutes(), 1);
    town[1].seconds = 100;
    EXPECT_EQ(MakeRouteLeg(town, kTrekBriefNarrative)->GetManeuvers().Head()->GetSeconds(), 109);
    routing::Maneuver here = Step(8, "", true);
    here.seconds = 0;
    EXPECT_EQ(MakeRouteLeg({here}, kTrekBriefNarrative)->GetManeuvers().Head()->GetSeconds(), 0) << "no drive at all";
}

}  // namespace
}  // namespace hodomex

// Maneuver sentences the route server writes into the answer, one for every
// maneuver and in every language: the program builds English sentences of
// its own only when a maneuver's narrative is empty, and those leave out the
// road of a keep left or right. With detailed narrative each sentence also
// says how far to go.
//
// Language numbers are those of the route option word (bits 26 to 31):
// 0, 1 and 10 English, 2 French, 3 German, 4 Italian, 5 Spanish. Other
// numbers get English sentences.
#pragma once

#include <cstdint>
#include <string>

namespace hodomex {

enum class NarrativeLanguage { English, French, German, Italian, Spanish };

NarrativeLanguage LanguageOfNumber(uint32_t number);

// What one sentence is made of: the maneuver's own fields and the street of
// the next maneuver when that one changes street (empty otherwise).
struct ManeuverWords {
    int turnType = 0;
    std::string street;
    bool streetChanged = false;
    int direction = -1;  // compass code 1 to 8
    std::string towardStreet;
    double miles = 0;
    int roundaboutExit = 0;  // round a roundabout: the exit taken onto the street; 0 otherwise
};

// The sentence of a maneuver, ending with a full stop; with `detailed` a
// second sentence gives the distance to the next maneuver.
std::string ManeuverSentence(const ManeuverWords& words, NarrativeLanguage language, bool detailed);

}  // namespace hodomex

#include "trip/narrative.h"

namespace hodomex {

namespace {

// Turn types as the route server codes them.
enum TurnType : int32_t {
    kTurnRight = 1,
    kTurnLeft = 2,
    kGoStraight = 3,
    kMerge = 4,
    kExit = 5,
    kExitOther = 6,
    kUTurn = 7,
    kStart = 8,
    kFerryOn = 9,
    kFerryOff = 10,
    kRamp = 11,
    kKeepRight = 12,
    kKeepLeft = 13,
};

// " toward " and the next maneuver's street, when there is a next maneuver
// and it starts on a new street.
String TowardNext(const CZLManeuver& maneuver) {
    const CZLManeuver* next = ManeuverList::NextOf(maneuver);
    if (!next || !next->GetStreetChanged()) return "";
    return " toward " + next->GetStreet();
}

// "Turn right", "Turn left", "Go straight": " onto " the street only when
// this maneuver changes street.
String TurnSentence(const char* verb, const CZLManeuver& maneuver) {
    String sentence = verb;
    if (maneuver.GetStreetChanged()) sentence += " onto " + maneuver.GetStreet();
    return sentence;
}

String BuiltSentence(const CZLManeuver& maneuver) {
    const String& street = maneuver.GetStreet();
    switch (maneuver.GetTurnType()) {
        case kTurnRight: return TurnSentence("Turn right", maneuver);
        case kTurnLeft: return TurnSentence("Turn left", maneuver);
        case kGoStraight: return TurnSentence("Go straight", maneuver);
        case kMerge: return "Merge onto " + street;
        case kExit:
        case kExitOther: return "Take the " + street + " exit";
        case kUTurn:
            return "Perform a U-turn and proceed " + GetDirectionName(maneuver) + " on " + street +
                   TowardNext(maneuver);
        case kStart: {
            String sentence = "Start out going " + GetDirectionName(maneuver);
            if (!street.IsEmpty()) sentence += " on " + street;
            return sentence + TowardNext(maneuver);
        }
        case kFerryOn: return "Get on " + (street.IsEmpty() ? String("ferry") : street);
        case kFerryOff: {
            String sentence = "Get off ferry and proceed";
            if (!street.IsEmpty()) sentence += " onto " + street;
            return sentence;
        }
        case kRamp: return "Take the " + street + " ramp";
        case kKeepRight: return "Keep right";
        case kKeepLeft: return "Keep left";
        default: return "Continue on " + street;
    }
}

}  // namespace

String GetDirectionName(int32_t direction) {
    static constexpr const char* kWords[] = {"",      "North", "Northwest", "Northeast", "South",
                                             "Southeast", "Southwest", "West", "East"};
    if (direction < 1 || direction > 8) return "";
    return kWords[direction];
}

String GetDirectionName(const CZLManeuver& maneuver) { return GetDirectionName(maneuver.GetDirection()); }

int BuildNarrative(const CZLManeuver& maneuver, String& sentence) {
    // Assigned, not through a conditional expression, which would copy the
    // narrative into a temporary first.
    if (maneuver.GetNarrative().IsEmpty()) {
        sentence = BuiltSentence(maneuver);
    } else {
        sentence = maneuver.GetNarrative();
    }
    return 0;
}

String FirstStreetName(const ManeuverList& maneuvers) {
    const CZLManeuver* first = maneuvers.Head();
    if (!first) return "";
    String sentence;
    BuildNarrative(*first, sentence);

    int match = sentence.Find(" on ");
    int start = match + 4;
    if (match == String::npos) {
        match = sentence.Find(" onto ");
        start = match + 6;
    }
    if (match == String::npos) return "";

    // The end mark is looked for from the street's first character, so a
    // street that itself begins with "to" ("Tower Rd") is not cut to nothing.
    int end = sentence.Find(" to", start);
    if (end == String::npos) end = sentence.Find(".", start);
    if (end == String::npos) return "";
    return sentence.Mid(start, end - start);
}

}  // namespace hodomex

#include "servers/routed/route_leg_answer.h"

#include <algorithm>
#include <cmath>

#include "protocol/trek_flags.h"
#include "servers/routed/narrative_language.h"

namespace hodomex {

namespace {

// The fewest seconds that the program rounds to one minute.
constexpr double kShortestTripSeconds = 30;

// The language number fills the top bits of the unsigned word, so the shift alone isolates it.
uint32_t LanguageNumber(uint32_t optionWord) { return optionWord >> kTrekLanguageShift; }

bool IsRampOrExit(int turnType) { return turnType == 5 || turnType == 6 || turnType == 11; }

// Ramps and exits seldom carry a name: they are called after the road they
// lead to. A maneuver left without a street changes to no street worth
// saying, so that no sentence ends in "onto" or "toward" with nothing after.
std::vector<routing::Maneuver> NameUnnamedStreets(std::vector<routing::Maneuver> maneuvers) {
    // Runs from last to first so that a name travels back through a chain: an unnamed exit before
    // an unnamed ramp before US 131 makes both "US 131". The test comes before the decrement, so
    // an empty list makes no pass.
    for (size_t i = maneuvers.size(); i-- > 0;) {
        routing::Maneuver& maneuver = maneuvers[i];
        if (!maneuver.street.empty()) continue;
        if (IsRampOrExit(maneuver.turn_type) && i + 1 < maneuvers.size()) maneuver.street = maneuvers[i + 1].street;
        if (maneuver.street.empty()) maneuver.street_changed = false;
    }
    return maneuvers;
}

}  // namespace

std::unique_ptr<TrekLeg> MakeRouteLeg(const std::vector<routing::Maneuver>& routeManeuvers, uint32_t optionWord) {
    const std::vector<routing::Maneuver> maneuvers = NameUnnamedStreets(routeManeuvers);
    const bool detailed = (optionWord & kTrekBriefNarrative) == 0;
    const NarrativeLanguage language = LanguageOfNumber(LanguageNumber(optionWord));
    auto leg = std::make_unique<TrekLeg>();
    double totalSeconds = 0;
    for (size_t i = 0; i < maneuvers.size(); ++i) {
        const routing::Maneuver& from = maneuvers[i];
        totalSeconds += from.seconds;
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetStreet(from.street);
        maneuver->SetStreetChanged(from.street_changed);
        maneuver->SetTurnType(from.turn_type);
        maneuver->SetDistance(static_cast<float>(from.miles));
        maneuver->SetSeconds(static_cast<int32_t>(std::lround(from.seconds)));
        maneuver->SetDirection(from.direction);
        for (const routing::Coord& point : from.shape) {
            maneuver->GetShape().AddPosition(LatLng(point.LatDegrees(), point.LonDegrees()));
        }
        ManeuverWords words;
        words.turnType = from.turn_type;
        words.street = from.street;
        words.streetChanged = from.street_changed;
        words.direction = from.direction;
        words.miles = from.miles;
        words.roundaboutExit = from.roundabout_exit;
        if (i + 1 < maneuvers.size() && maneuvers[i + 1].street_changed) words.towardStreet = maneuvers[i + 1].street;
        maneuver->SetNarrative(ManeuverSentence(words, language, detailed));
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    if (CZLManeuver* first = leg->GetManeuvers().Head()) {
        // The page shows the trip's time in whole minutes, rounded: a short
        // drive in town is still a minute's drive, not one of "0 minutes".
        if (totalSeconds > 0) totalSeconds = std::max(totalSeconds, kShortestTripSeconds);
        first->SetSeconds(static_cast<int32_t>(std::lround(totalSeconds)));
    }
    return leg;
}

}  // namespace hodomex

/*
 * Copies the POI choices of a request into the trip state. The radius is stored in the unit the
 * user chose and converted only when PoiRadiusInMiles is called.
 */
#include "trip/poi_request.h"

#include <cmath>
#include <string>

namespace hodomex {

namespace {

constexpr double kKilometresInAMile = 1.609;

}  // namespace

void ReadPOIRequest(const FormFields& fields, TripState& trip) {
    String value;
    if (fields.GetField("POIRad", value)) {
        // A radius that is no sensible distance keeps the default.
        const double radius = value.ToDouble();
        if (std::isfinite(radius) && radius >= 0) trip.poiRadius = radius;
    }
    if (fields.GetField("POIRadUnits", value)) trip.poiRadiusInMiles = value == "km" ? 0 : 1;

    if (!trip.poiCategories) return;
    PoiCategorySet& categories = *trip.poiCategories;
    const size_t count = categories.All().size();
    for (size_t i = 1; i <= count; ++i) {
        // A missing box is passed over, so a category that is already selected stays selected.
        if (!fields.HasField(("MPOICAT" + std::to_string(i)).c_str())) continue;
        if (PoiCategory* category = categories.FindByIdentifier(static_cast<int32_t>(i))) {
            category->SetSelected(true);
        }
    }
}

double PoiRadiusInMiles(const TripState& trip) {
    // A stored radius of 3.218 in kilometres gives 2.0 miles.
    return trip.poiRadiusInMiles ? trip.poiRadius : trip.poiRadius / kKilometresInAMile;
}

}  // namespace hodomex

/*
 * Converts both coordinates first, then appends them to the caller's text, which is never cleared.
 */
#include "maps/number_form.h"

namespace hodomex {

void AppendNumberForm(const LatLng& position, std::string& text) {
    const MapPoint point = NumberForm(position);
    text += std::to_string(point.latitude);
    text += ',';
    text += std::to_string(point.longitude);
}

}  // namespace hodomex

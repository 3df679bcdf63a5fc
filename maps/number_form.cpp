#include "maps/number_form.h"

#include <charconv>

namespace hodomex {

void AppendNumberForm(const LatLng& position, std::string& text) {
    const MapPoint point = NumberForm(position);
    // Put together on the stack and appended once: a map text has a
    // position for every POI and icon.
    char pair[24];  // two 32-bit numbers of at most 11 characters and the comma
    char* end = std::to_chars(pair, pair + 11, point.latitude).ptr;
    *end++ = ',';
    end = std::to_chars(end, pair + sizeof pair, point.longitude).ptr;
    text.append(pair, static_cast<size_t>(end - pair));
}

}  // namespace hodomex

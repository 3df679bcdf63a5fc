/*
 * Writes a place as five comma-separated parts and reads it back, falling back to the option value
 * for other texts. The reader checks the whole shape before it touches the place, and
 * ReadPoiPlaceField uses its answer to choose the form.
 */
#include "base/poi_place_field.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace hodomex {

namespace {

String Escape(const String& text) {
    String out = text;
    out.Replace(",", "--");
    return out;
}

String Unescape(const std::string& text) {
    String out(text);
    out.Replace("--", ",");
    return out;
}

bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // A lone sign has no digits: for "-" i is 1, the length of the text.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return text.size() <= 11;
}

}  // namespace

String WritePoiPlaceField(const Place& place) {
    const auto position = place.position.ToTruncatedIntegers();
    String out;
    out.Format("%d_%d,", position[0], position[1]);
    return out + Escape(place.name) + "," + Escape(place.address1) + "," + place.city + "," + place.state;
}

bool ReadPoiCommaForm(const String& text, Place& place) {
    const std::string& raw = text.str();
    // Option values may contain commas, so a '$' decides before any splitting.
    if (raw.find('$') != std::string::npos) return false;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = raw.find(',', start);
        // Empty parts are kept, so "1_2,a,,c,d" still has five.
        parts.push_back(raw.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 5) return false;
    const size_t underscore = parts[0].find('_');
    if (underscore == std::string::npos) return false;
    const std::string latitude = parts[0].substr(0, underscore);
    const std::string longitude = parts[0].substr(underscore + 1);
    if (!IsInteger(latitude) || !IsInteger(longitude)) return false;

    // Reached only when the form fits, so a false answer leaves the place as it was.
    place.Reset();
    place.position = PositionAsGiven(atoi(latitude.c_str()), atoi(longitude.c_str()));
    // Unescaped after the split, as a restored comma would otherwise count as a separator.
    place.name = Unescape(parts[1]);
    place.address1 = Unescape(parts[2]);
    place.city = String(parts[3]);
    place.state = String(parts[4]);
    return true;
}

void ReadPoiPlaceField(const String& text, Place& place) {
    if (!ReadPoiCommaForm(text, place)) ReadOptionValue(text, place);
}

}  // namespace hodomex

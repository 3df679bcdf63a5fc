/*
 * Loads postal codes, cities and airports from three file formats into one RouteData, then
 * completes the cities from the postal codes. The readers append records and put their texts into
 * the shared string table; a reader that fails leaves the records it had already added.
 * CompleteGazetteer has to run after the postal codes and cities are read, because it matches the
 * two by country, state and place key.
 */
#include "servers/routing/gazetteer_sources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <protozero/pbf_reader.hpp>
#include <sstream>

#include "servers/routing/point_grid.h"
#include "servers/routing/street_names.h"

namespace hodomex::routing {

namespace {

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // std::getline reports no empty field after a final separator: a line of "a" and one tab would
    // give one field instead of two. Adding it keeps the column count right when the last column
    // is empty.
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// CSV fields with optional double quotes ("" inside quotes is one quote).
std::vector<std::string> SplitCsv(const std::string& line) {
    // Starting with one empty field keeps fields.back() valid from the first character on, and
    // gives an empty line one field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the quoted part. The extra ++i steps over the second quote, so "a ""b"",
            // c" becomes the single field a "b", c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back().push_back('"'), ++i;
            else if (c == '"') quoted = false;
            else fields.back().push_back(c);
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back().push_back(c);
        }
    }
    return fields;
}

bool ParseDouble(const std::string& text, double* value) {
    try {
        size_t used = 0;
        *value = std::stod(text, &used);
        return used > 0;
    } catch (const std::exception&) {
        // std::stod throws both for text without a number and for a number out of range; either
        // way *value keeps what it held.
        return false;
    }
}

}  // namespace

bool ReadPostalCodes(const std::string& path, RouteData* data, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    size_t row = 0;
    while (std::getline(in, line)) {
        ++row;
        auto fields = Split(line, '\t');
        double lat = 0, lon = 0;
        // The count is tested first, so that the indexes up to 10 used here and below exist. One
        // bad row, even an empty line, ends the whole read with its row number, counted from 1.
        if (fields.size() < 11 || fields[1].empty() || !ParseDouble(fields[9], &lat) || !ParseDouble(fields[10], &lon)) {
            error = path + ": bad row " + std::to_string(row);
            return false;
        }
        PostalCode code;
        code.code = data->strings.Add(fields[1]);
        code.place = data->strings.Add(fields[2]);
        code.state = data->strings.Add(fields[4]);
        code.county = data->strings.Add(fields[5]);
        code.country = data->strings.Add(fields[0]);
        code.pos = Coord::FromDegrees(lat, lon);
        data->postal_codes.push_back(code);
    }
    return true;
}

bool ReadCities(const std::string& path, RouteData* data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        protozero::pbf_reader file(bytes);
        int64_t lon = 0, lat = 0;
        // The file is a series of length-delimited messages without a field
        // key of their own, so the length is read as a bare varint.
        const char* cursor = bytes.data();
        const char* end = bytes.data() + bytes.size();
        while (cursor < end) {
            uint64_t length = protozero::decode_varint(&cursor, end);
            // decode_varint has moved the cursor past the length, so end - cursor is what remains
            // for the message. A longer length would let the reader run beyond the buffer;
            // throwing here leads to the same error return as other malformed input.
            if (length > static_cast<uint64_t>(end - cursor)) throw protozero::end_of_buffer_exception();
            protozero::pbf_reader message(cursor, static_cast<size_t>(length));
            cursor += length;
            std::string name, country, state;
            uint64_t population = 0;
            while (message.next()) {
                switch (message.tag()) {
                    case 2: name = message.get_string(); break;
                    case 3: country = message.get_string(); break;
                    case 8: state = message.get_string(); break;
                    case 9: population = message.get_uint64(); break;
                    case 10: lon += message.get_sint64(); break;
                    case 11: lat += message.get_sint64(); break;
                    // A field that is not used still has to be consumed before the next call of
                    // next().
                    default: message.skip();
                }
            }
            // Records are dropped only after all their fields are read, because the position
            // deltas of a dropped city still count for those after it. With longitude deltas of
            // -7400000 and 500 in the first two messages, the second city lies at -7399500, or
            // -73.995 degrees, whether or not the first is kept.
            if (country != "US" || name.empty() || state.empty()) continue;
            City city;
            city.name = data->strings.Add(name);
            city.key = data->strings.Add(PlaceKey(name));
            city.state = data->strings.Add(state);
            city.country = data->strings.Add(country);
            city.pos = Coord::FromDegrees(lat * 1e-5, lon * 1e-5);
            // Caps the count instead of letting the cast wrap: 4294967296 would otherwise become
            // 0.
            city.population = static_cast<uint32_t>(std::min<uint64_t>(population, UINT32_MAX));
            data->cities.push_back(city);
        }
    } catch (const protozero::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

bool ReadAirports(const std::string& path, RouteData* data, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        auto fields = SplitCsv(line);
        double lat = 0, lon = 0;
        // Unlike in the postal codes, a row that is too short or lacks a readable position is
        // skipped and the read goes on.
        if (fields.size() < 7 || !ParseDouble(fields[5], &lat) || !ParseDouble(fields[6], &lon)) continue;
        Poi poi;
        poi.name = data->strings.Add(fields[1] + " (" + fields[0] + ")");
        poi.category = static_cast<uint8_t>(PoiCategory::Airport);
        poi.pos = Coord::FromDegrees(lat, lon);
        poi.city = data->strings.Add(fields[2]);
        poi.state = data->strings.Add(fields[3]);
        data->pois.push_back(poi);
    }
    return true;
}

void CompleteGazetteer(RouteData* data) {
    // Sorting has to come first: by_state below keeps pointers into postal_codes, which would
    // point at other records if the elements moved afterwards.
    std::sort(data->postal_codes.begin(), data->postal_codes.end(), [data](const PostalCode& a, const PostalCode& b) {
        return data->Text(a.code) < data->Text(b.code);
    });
    // Places named by postal codes, keyed by country and state, and name.
    struct Place {
        double lat = 0, lon = 0;
        int count = 0;
        uint32_t name = 0, state = 0, country = 0;
    };
    auto region = [data](uint32_t country, uint32_t state) {
        return std::string(data->Text(country)) + "/" + std::string(data->Text(state));
    };
    std::map<std::pair<std::string, std::string>, Place> places;
    for (const PostalCode& code : data->postal_codes) {
        if (data->Text(code.place).empty()) continue;
        Place& place = places[{region(code.country, code.state), PlaceKey(data->Text(code.place))}];
        place.lat += code.pos.LatDegrees();
        place.lon += code.pos.LonDegrees();
        ++place.count;
        place.name = code.place;
        place.state = code.state;
        place.country = code.country;
    }
    // What stays in the map are the places without a city record in the same region; erasing a key
    // that is absent does nothing. This must finish before new cities are appended below.
    for (const City& city : data->cities)
        places.erase({region(city.country, city.state), std::string(data->Text(city.key))});
    // The position is the mean of the place's codes: latitudes 40.0 and 40.2 give 40.1. The count
    // is at least 1, since an entry is created only together with its first code.
    for (const auto& [key, place] : places) {
        City city;
        city.name = place.name;
        city.key = data->strings.Add(key.second);
        city.state = place.state;
        city.country = place.country;
        city.pos = Coord::FromDegrees(place.lat / place.count, place.lon / place.count);
        data->cities.push_back(city);
    }
    // The nearest postal code of the same state gives county and code; a
    // postal code of the same name is preferred within 30 km. One point grid
    // per state finds both without looking at every code of the state.
    struct StateCodes {
        // The codes, the keys and the points of the grid share one order, so an index returned by
        // the grid fits both vectors.
        std::vector<const PostalCode*> codes;
        std::vector<std::string> keys;  // PlaceKey of each code's place
        std::unique_ptr<PointGrid> grid;
    };
    std::map<std::string, StateCodes, std::less<>> by_state;
    for (const PostalCode& code : data->postal_codes) {
        StateCodes& state = by_state[region(code.country, code.state)];
        state.codes.push_back(&code);
        state.keys.push_back(PlaceKey(data->Text(code.place)));
    }
    for (auto& [name, state] : by_state) {
        std::vector<Coord> points;
        for (const PostalCode* code : state.codes) points.push_back(code->pos);
        state.grid = std::make_unique<PointGrid>(points, 0.1);
    }
    constexpr double kSameNameMetres = 30000;
    // The grid's plane distance is close to the real one but not equal over
    // a state: the real distance decides among a few nearest by the grid.
    constexpr size_t kNearestCandidates = 4;
    for (City& city : data->cities) {
        auto found = by_state.find(region(city.country, city.state));
        // A city in a region without postal codes keeps its county and postal code as they were.
        if (found == by_state.end()) continue;
        const StateCodes& state = found->second;
        const PostalCode* best = nullptr;
        double best_metres = 1e300;
        auto consider = [&](uint32_t index, bool same_name_only) {
            if (same_name_only && state.keys[index] != data->Text(city.key)) return;
            double metres = DistanceMetres(state.codes[index]->pos, city.pos);
            // The search radius has 5 percent of margin, about 31.5 km, so the grid may return
            // codes beyond the limit; the real distance sorts them out.
            if (same_name_only && metres >= kSameNameMetres) return;
            if (metres < best_metres) best_metres = metres, best = state.codes[index];
        };
        // 30 km in degrees of the local plane, with room for its error.
        double radius = kSameNameMetres / kMetresPerDegreeOfLatitude * 1.05;
        for (uint32_t index : state.grid->Within(city.pos, radius))
            consider(index, true);
        // Other names are considered only if no code of the same name was found, so a code of the
        // same name 20 km away wins over a differently named one at 2 km. best_metres is then
        // still at its huge start value, and the first candidate is taken as the one to beat.
        if (!best)
            for (uint32_t index : state.grid->Nearest(city.pos, kNearestCandidates)) consider(index, false);
        if (best) {
            city.county = best->county;
            city.postal = best->code;
        }
    }
}

}  // namespace hodomex::routing

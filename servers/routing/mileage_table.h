// A table of road mileages between cities, in the format of the 1949 table
// that Debian's python3-networkx ships (knuth_miles.txt.gz): lines starting
// with "*" are comments; a city line reads "Name, ST[lat,lon]population"
// with latitude and west longitude in hundredths of a degree, followed by
// lines of the mileages to the cities listed before it, the most recent
// first. The mileage yardstick compares our routes with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct MileageCity {
    std::string name;  // "Name, ST"
    Coord pos;
    bool in_us = true;  // false for a Canadian province
};

struct MileageTable {
    std::vector<MileageCity> cities;
    // miles[i][k]: from city i to city i - 1 - k.
    std::vector<std::vector<int>> miles;
};

// Reads a plain or gzip-compressed table; false with a message when the file
// cannot be read or holds no city.
bool ReadMileageTable(const std::string& path, MileageTable* table, std::string& error);

struct MileagePair {
    size_t a = 0, b = 0;  // city indices
    int miles = 0;
    // Which half of the pairs it falls in: one half to choose a network's
    // parameters on, the other to report on. The halves are drawn by a hash
    // of the two names (FNV-1a of "A|B", the names in byte order), so they
    // are the same on every machine and for every network.
    bool reporting = false;
};

bool InReportingHalf(std::string_view name_a, std::string_view name_b);

// Every pair of two US cities with a mileage over zero.
std::vector<MileagePair> UsPairs(const MileageTable& table);

}  // namespace hodomex::routing

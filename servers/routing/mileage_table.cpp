/*
 * Parses the mileage text line by line into cities and a triangle of mileages, then flattens that
 * triangle into index pairs of US cities. Each pair is put in one of two halves by a hash of its
 * names alone. Rows depend on the order of the cities, so cities and miles grow together and are
 * never sorted.
 */
#include "servers/routing/mileage_table.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace hodomex::routing {

namespace {

constexpr std::array<std::string_view, 13> kCanadianProvinces = {"AB", "BC", "MB", "NB", "NL", "NS", "NT",
                                                                 "NU", "ON", "PE", "QC", "SK", "YT"};

bool IsCanadian(std::string_view name) {
    // The last comma counts, so a name that holds one itself still gives its state.
    const size_t comma = name.rfind(", ");
    if (comma == std::string_view::npos) return false;
    const std::string_view state = name.substr(comma + 2);
    for (std::string_view province : kCanadianProvinces)
        if (state == province) return true;
    return false;
}

struct GzFile {
    gzFile file;
    ~GzFile() {
        if (file) gzclose(file);
    }
};

}  // namespace

bool ReadMileageTable(const std::string& path, MileageTable* table, std::string& error) {
    // gzopen passes plain text through unchanged, so one path serves both kinds of file.
    GzFile in{gzopen(path.c_str(), "rb")};
    if (!in.file) {
        error = "cannot read " + path;
        return false;
    }
    char buffer[4096];
    while (gzgets(in.file, buffer, sizeof buffer)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '*') continue;
        const size_t open = line.find('[');
        if (open != std::string::npos) {
            int lat = 0, lon = 0;
            if (std::sscanf(line.c_str() + open, "[%d,%d]", &lat, &lon) != 2) continue;
            MileageCity city{line.substr(0, open), Coord::FromDegrees(lat / 100.0, -lon / 100.0), true};
            city.in_us = !IsCanadian(city.name);
            table->cities.push_back(std::move(city));
            table->miles.emplace_back();
        } else if (!table->cities.empty()) {
            // Numbers go to the latest city, so a row may run over several lines.
            std::istringstream numbers(line);
            for (int miles; numbers >> miles;) table->miles.back().push_back(miles);
        }
    }
    if (table->cities.empty()) {
        error = path + " holds no city";
        return false;
    }
    return true;
}

bool InReportingHalf(std::string_view name_a, std::string_view name_b) {
    // Ordering the names first makes A with B hash the same as B with A.
    if (name_b < name_a) std::swap(name_a, name_b);
    uint32_t hash = 2166136261u;
    auto mix = [&hash](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    };
    mix(name_a);
    mix("|");
    mix(name_b);
    return (hash & 1) != 0;
}

std::vector<MileagePair> UsPairs(const MileageTable& table) {
    std::vector<MileagePair> pairs;
    for (size_t i = 0; i < table.cities.size(); ++i) {
        const std::vector<int>& row = table.miles[i];
        for (size_t k = 0; k < row.size() && k < i; ++k) {
            // For city 3, k = 0, 1, 2 give cities 2, 1, 0; k < i keeps j from going below zero.
            const size_t j = i - 1 - k;
            if (!table.cities[i].in_us || !table.cities[j].in_us || row[k] <= 0) continue;
            pairs.push_back({i, j, row[k], InReportingHalf(table.cities[i].name, table.cities[j].name)});
        }
    }
    return pairs;
}

}  // namespace hodomex::routing

// The land borders between countries (such as Natural Earth's 10m admin-0
// boundary lines): our data has no roads of a neighbouring country, so a
// generated road between two towns of one road region must not cross one
// (a line drawn between two towns by the Rio Grande would otherwise wind
// through Mexico and back).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "servers/geography/shapefile_reader.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

class BorderLines {
public:
    // The parts of a polyline shapefile, in degrees.
    explicit BorderLines(const geography::Shapefile& lines);

    // Whether the line (a road's drawn points) crosses a border.
    bool Crosses(const std::vector<Coord>& line) const;
    size_t SegmentCount() const { return segments_.size(); }

private:
    struct Segment {
        double x1, y1, x2, y2;  // longitude, latitude
    };
    std::vector<Segment> segments_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;  // cell -> segments touching its box

    template <typename Visit>
    static void ForEachCell(const Segment& segment, const Visit& visit);
};

}  // namespace hodomex::routing

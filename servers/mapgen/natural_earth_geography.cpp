/*
 * Turns land and border shapes into the features of one level of detail, and tells land from water
 * in such a level. Each ring is simplified once to the level's tolerance, so that its fill and its
 * coast line come from the same points; the fill is then cut into tiles and the coast into runs.
 * The level's tolerance therefore has to be set before features are added. The lookup counts edge
 * crossings over the land pieces, which relies on each piece being stored closed.
 */
#include "servers/mapgen/natural_earth_geography.h"

#include <algorithm>
#include <cmath>

#include "servers/mapgen/line_simplify.h"

namespace hodomex {

namespace {

using Line = std::vector<GeoVertex>;
using geography::BoundingBox;

// Land tiles this many degrees wide and high; a map of a few states fills a
// handful of them.
constexpr double kTileDegrees = 16;
// Coast and border lines are cut into runs this long, so that a map reads
// only the runs near it.
constexpr size_t kRunPoints = 256;

Line ToLine(const std::vector<geography::LngLat>& points) {
    Line line;
    line.reserve(points.size());
    for (const geography::LngLat& p : points) line.push_back(GeoVertex{float(p.lng), float(p.lat)});
    return line;
}

// One pass of Sutherland-Hodgman: keeps the part of a closed ring on the
// inner side of one edge of a box. `inside` says whether a point is kept,
// `cut` where a segment meets the edge.
template <typename Inside, typename Cut>
Line ClipRing(const Line& ring, Inside inside, Cut cut) {
    // The ring comes without its closing point: the index wraps, so the first segment runs from
    // the last point to the first. A segment coming in adds the cut and its end point, one going
    // out adds only the cut, and one wholly outside adds nothing.
    Line out;
    if (ring.empty()) return out;
    for (size_t i = 0; i < ring.size(); ++i) {
        const GeoVertex& a = ring[(i + ring.size() - 1) % ring.size()];
        const GeoVertex& b = ring[i];
        const bool aIn = inside(a);
        const bool bIn = inside(b);
        if (bIn) {
            if (!aIn) out.push_back(cut(a, b));
            out.push_back(b);
        } else if (aIn) {
            out.push_back(cut(a, b));
        }
    }
    return out;
}

// Called only for a segment whose ends lie on different sides of the edge, so the divisor is not
// zero. From (-2, 10) to (2, 20) at longitude -1, t is 0.25 and the latitude 12.5. The longitude
// is returned exactly as given, so neighbouring tiles meet without a gap.
GeoVertex AtLongitude(const GeoVertex& a, const GeoVertex& b, float lng) {
    const float t = (lng - a.lng) / (b.lng - a.lng);
    return GeoVertex{lng, a.lat + t * (b.lat - a.lat)};
}

GeoVertex AtLatitude(const GeoVertex& a, const GeoVertex& b, float lat) {
    const float t = (lat - a.lat) / (b.lat - a.lat);
    return GeoVertex{a.lng + t * (b.lng - a.lng), lat};
}

// The part of a ring (without its closing point) inside a box; the cut runs
// along the box's edges, where even-odd filling gives them no area.
Line ClipToBox(Line ring, const BoundingBox& box) {
    // Narrowed to float first, so that the edges are compared in the same precision as the
    // vertices.
    const float west = float(box.west), east = float(box.east), south = float(box.south), north = float(box.north);
    ring = ClipRing(ring, [west](const GeoVertex& p) { return p.lng >= west; },
                    [west](const GeoVertex& a, const GeoVertex& b) { return AtLongitude(a, b, west); });
    ring = ClipRing(ring, [east](const GeoVertex& p) { return p.lng <= east; },
                    [east](const GeoVertex& a, const GeoVertex& b) { return AtLongitude(a, b, east); });
    ring = ClipRing(ring, [south](const GeoVertex& p) { return p.lat >= south; },
                    [south](const GeoVertex& a, const GeoVertex& b) { return AtLatitude(a, b, south); });
    ring = ClipRing(ring, [north](const GeoVertex& p) { return p.lat <= north; },
                    [north](const GeoVertex& a, const GeoVertex& b) { return AtLatitude(a, b, north); });
    return ring;
}

// The line must have at least one point, as the box starts from the first.
BoundingBox BoxOf(const Line& line) {
    BoundingBox box{line[0].lng, line[0].lat, line[0].lng, line[0].lat};
    for (const GeoVertex& p : line) {
        box.west = std::min<double>(box.west, p.lng);
        box.east = std::max<double>(box.east, p.lng);
        box.south = std::min<double>(box.south, p.lat);
        box.north = std::max<double>(box.north, p.lat);
    }
    return box;
}

// Each run starts on the last point of the run before, so the drawn line has no gaps: 600 points
// give runs 0-255, 255-510 and 510-599. A line of one point adds nothing.
void AddRuns(GeoLevel& level, FeatureKind kind, const Line& line) {
    for (size_t first = 0; first + 1 < line.size(); first += kRunPoints - 1) {
        const size_t last = std::min(line.size() - 1, first + kRunPoints - 1);
        AddFeature(level, kind, Line(line.begin() + first, line.begin() + last + 1));
    }
}

void AddLandTiles(GeoLevel& level, const Line& ring, const BoundingBox& region) {
    // Drops the closing point if there is one, because ClipRing closes the ring itself.
    const Line open(ring.begin(), ring.end() - (ring.size() > 1 && ring.front().lng == ring.back().lng &&
                                                        ring.front().lat == ring.back().lat
                                                    ? 1
                                                    : 0));
    const BoundingBox box = BoxOf(open);
    const double west = std::max(box.west, region.west);
    const double east = std::min(box.east, region.east);
    const double south = std::max(box.south, region.south);
    const double north = std::min(box.north, region.north);
    if (west > east || south > north) return;
    // Tiles are counted from the region's south-west corner. With the region's west at -130, a
    // ring from -100 to -90 falls in columns 1 and 2, which cover -114 to -98 and -98 to -82.
    const long column0 = long(std::floor((west - region.west) / kTileDegrees));
    const long column1 = long(std::floor((east - region.west) / kTileDegrees));
    const long row0 = long(std::floor((south - region.south) / kTileDegrees));
    const long row1 = long(std::floor((north - region.south) / kTileDegrees));
    for (long row = row0; row <= row1; ++row) {
        for (long column = column0; column <= column1; ++column) {
            BoundingBox tile{region.west + column * kTileDegrees, region.south + row * kTileDegrees,
                             region.west + (column + 1) * kTileDegrees, region.south + (row + 1) * kTileDegrees};
            tile.east = std::min(tile.east, region.east);
            tile.north = std::min(tile.north, region.north);
            Line piece = ClipToBox(open, tile);
            if (piece.size() < 3) continue;
            // LevelIsLand walks from point to point without wrapping round, so the first point is
            // repeated at the end.
            piece.push_back(piece.front());
            AddFeature(level, FeatureKind::Land, piece);
        }
    }
}

}  // namespace

// The land source is required, the borders may be null. Features are added to those the level
// already holds.
void AddNaturalEarthFeatures(const NaturalEarthSources& sources, GeoLevel& level) {
    const double tolerance = level.tolerance;
    // A ring smaller than this is a speck at every scale the level serves.
    const double minimumSize = 2 * tolerance;
    for (const geography::Shape& shape : sources.land->shapes) {
        if (!shape.box.Overlaps(sources.region)) continue;
        for (const auto& part : shape.parts) {
            const Line ring = SimplifyLine(ToLine(part), tolerance);
            // A closed ring needs four points to enclose an area: a triangle and its closing
            // point.
            if (ring.size() < 4) continue;
            const BoundingBox box = BoxOf(ring);
            // Dropped only when small both ways: at a tolerance of 0.01, a ring 0.015 by 0.015
            // goes, but one 0.015 by 0.5 stays.
            if (box.east - box.west < minimumSize && box.north - box.south < minimumSize) continue;
            AddLandTiles(level, ring, sources.region);
            // The shape's box was tested above, but a single part of it can still lie outside the
            // region. Unlike the land, the coast is added whole and not clipped.
            if (box.Overlaps(sources.region)) AddRuns(level, FeatureKind::Coast, ring);
        }
    }
    if (!sources.borders) return;
    for (const geography::Shape& shape : sources.borders->shapes) {
        if (!shape.box.Overlaps(sources.region)) continue;
        for (const auto& part : shape.parts) {
            const Line line = SimplifyLine(ToLine(part), tolerance);
            if (line.size() >= 2) AddRuns(level, FeatureKind::CountryBorder, line);
        }
    }
}

// Features refer to ranges of one shared point list, so the level is rebuilt from the features
// that stay instead of having entries erased from it.
void DropLand(GeoLevel& level) {
    GeoLevel kept;
    kept.tolerance = level.tolerance;
    for (const GeoFeature& feature : level.features) {
        if (feature.kind == FeatureKind::Land || feature.kind == FeatureKind::Coast) continue;
        AddFeature(kept, feature.kind,
                   Line(level.points.begin() + feature.first, level.points.begin() + feature.first + feature.count));
    }
    level = std::move(kept);
}

// Even-odd test with a ray running east. One flag serves all land pieces together, so a lake's
// ring inside a continent's turns the answer back to water. Skipping a piece whose box misses the
// point is sound, as the ray would cross its closed outline an even number of times.
bool LevelIsLand(const GeoLevel& level, double lng, double lat) {
    bool inside = false;
    for (const GeoFeature& feature : level.features) {
        if (feature.kind != FeatureKind::Land || lng < feature.west || lng > feature.east || lat < feature.south ||
            lat > feature.north) {
            continue;
        }
        for (uint32_t i = 1; i < feature.count; ++i) {
            const GeoVertex& a = level.points[feature.first + i - 1];
            const GeoVertex& b = level.points[feature.first + i];
            // Counts a vertex exactly at `lat` once: for edges from 10 to 20 and 20 to 30 at
            // latitude 20, only the second counts. Level edges are skipped too, which keeps the
            // division below from dividing by zero.
            if ((a.lat > lat) == (b.lat > lat)) continue;
            const double crossing = a.lng + (lat - a.lat) * (double(b.lng) - a.lng) / (double(b.lat) - a.lat);
            if (crossing > lng) inside = !inside;
        }
    }
    return inside;
}

}  // namespace hodomex

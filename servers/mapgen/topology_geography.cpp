/*
 * Turns TopoJSON text into land rings, border lines and state labels. DecodeArcs makes one table
 * of arcs, and the geometries refer to it by signed index; AssembleRing joins the references into
 * points. BuildLevel works on simplified arcs, once per tolerance, while StateLabels uses the full
 * arcs, so the labels do not depend on the tolerances. BuildGeographyFromTopology must check the
 * references before it builds levels, because BuildLevel looks up border arcs unchecked. Malformed
 * input surfaces as exceptions, which that function turns into an error text.
 */
#include "servers/mapgen/topology_geography.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "servers/mapgen/line_simplify.h"

namespace hodomex {

namespace {

using Json = nlohmann::json;
using Line = std::vector<GeoVertex>;
using Ring = std::vector<int>;  // arc indexes; ~i means arc i reversed

// Quantised topologies store each arc as deltas of integer positions.
std::vector<Line> DecodeArcs(const Json& topology) {
    // These defaults leave the positions of an unquantised topology unchanged by the formula
    // below.
    double scale[2] = {1, 1};
    double translate[2] = {0, 0};
    const bool quantised = topology.contains("transform");
    if (quantised) {
        const Json& transform = topology.at("transform");
        for (int i = 0; i < 2; ++i) {
            scale[i] = transform.at("scale").at(i).get<double>();
            translate[i] = transform.at("translate").at(i).get<double>();
        }
    }
    std::vector<Line> arcs;
    for (const Json& arc : topology.at("arcs")) {
        Line line;
        // The sum starts again at zero for each arc, so an arc's first position is absolute. With
        // scale 1 and translate (-110, 30), positions [5, 0], [0, 5] add up to (5, 0), (5, 5) and
        // become (-105, 30), (-105, 35). Summing in double keeps float rounding from building up
        // along the arc.
        double x = 0;
        double y = 0;
        for (const Json& position : arc) {
            const double px = position.at(0).get<double>();
            const double py = position.at(1).get<double>();
            x = quantised ? x + px : px;
            y = quantised ? y + py : py;
            line.push_back(GeoVertex{static_cast<float>(x * scale[0] + translate[0]),
                                    static_cast<float>(y * scale[1] + translate[1])});
        }
        arcs.push_back(std::move(line));
    }
    return arcs;
}

// The rings of a Polygon or MultiPolygon geometry.
std::vector<Ring> GeometryRings(const Json& geometry) {
    std::vector<Ring> rings;
    const std::string type = geometry.value("type", "");
    // A geometry without arcs, such as a null one, simply has no rings.
    if (!geometry.contains("arcs")) return rings;
    const Json& arcs = geometry.at("arcs");
    // Holes are not told apart from outer rings: each ring of the polygon joins the same flat
    // list.
    auto addPolygon = [&rings](const Json& polygon) {
        for (const Json& ring : polygon) rings.push_back(ring.get<Ring>());
    };
    if (type == "Polygon") addPolygon(arcs);
    if (type == "MultiPolygon") {
        for (const Json& polygon : arcs) addPolygon(polygon);
    }
    return rings;
}

// The complement turns -1 into arc 0 and -3 into arc 2. Plain negation would not do, since it
// could not mark arc 0 as reversed.
size_t ArcIndex(int reference) { return static_cast<size_t>(reference >= 0 ? reference : ~reference); }

// The first arc goes in whole and later ones without their first point. A closed ring therefore
// ends with a repeat of its first point, which the size checks in the callers count on. An index
// beyond the table throws.
Line AssembleRing(const Ring& ring, const std::vector<Line>& arcs) {
    Line points;
    for (const int reference : ring) {
        const Line& arc = arcs.at(ArcIndex(reference));
        Line part = arc;
        if (reference < 0) part.assign(arc.rbegin(), arc.rend());
        // Consecutive arcs share their joining point.
        points.insert(points.end(), part.begin() + (points.empty() ? 0 : 1), part.end());
    }
    return points;
}

// Neighbouring points are taken to be joined the short way round, so a step from 179 to -179, a
// difference of 358, counts as a crossing.
bool CrossesAntimeridian(const GeoVertex& a, const GeoVertex& b) { return std::fabs(a.lng - b.lng) > 180; }

// Lines are cut where they jump across the 180th meridian, so that no stroke
// runs across the whole map.
std::vector<Line> SplitAtAntimeridian(const Line& line) {
    // Starting with one empty part means a line that never crosses comes back as exactly one part,
    // which BuildLevel tests for. The crossing segment itself is dropped; no point is added on the
    // meridian.
    std::vector<Line> parts(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && CrossesAntimeridian(line[i - 1], line[i])) parts.emplace_back();
        parts.back().push_back(line[i]);
    }
    return parts;
}

// Area-weighted centre of a ring (shoelace), and its signed area.
GeoVertex RingCentre(const Line& ring, double& area) {
    double a = 0, cx = 0, cy = 0;
    // Here j trails i and starts at the last point, so the closing edge is included; it adds
    // nothing when the ring already repeats its first point. The ring must not be empty.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double cross = double(ring[j].lng) * ring[i].lat - double(ring[i].lng) * ring[j].lat;
        a += cross;
        cx += (ring[j].lng + ring[i].lng) * cross;
        cy += (ring[j].lat + ring[i].lat) * cross;
    }
    // The sum is twice the signed area, so the usual divisor of six areas becomes 3 * a. For the
    // square (0, 0), (2, 0), (2, 2), (0, 2) a is 8, the area 4, and cx is 24, giving 24 / 24 = 1.
    // In the other direction both signs flip and the centre stays the same.
    area = a / 2;
    // A ring with practically no area would divide by zero, so its first point stands in.
    if (std::fabs(a) < 1e-12) return ring.front();
    return GeoVertex{static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

std::vector<GeoLabel> StateLabels(const Json& states, const std::vector<Line>& arcs) {
    std::vector<GeoLabel> labels;
    for (const Json& state : states.at("geometries")) {
        if (!state.contains("properties") || !state.at("properties").contains("name")) continue;
        double bestArea = 0;
        GeoLabel label;
        for (const Ring& ring : GeometryRings(state)) {
            const Line points = AssembleRing(ring, arcs);
            // The smallest closed ring is a triangle with its first point repeated, hence four
            // points.
            if (points.size() < 4) continue;
            bool crosses = false;
            for (size_t i = 1; i < points.size(); ++i) crosses = crosses || CrossesAntimeridian(points[i - 1], points[i]);
            // The jump in longitude would spoil both the area and the centre, so such a ring
            // cannot carry the label.
            if (crosses) continue;
            double area = 0;
            const GeoVertex centre = RingCentre(points, area);
            // Areas are compared without sign, as rings may run either way, and in square degrees.
            // On a tie the earlier ring stays.
            if (std::fabs(area) <= bestArea) continue;
            bestArea = std::fabs(area);
            float west = points[0].lng, east = points[0].lng;
            for (const GeoVertex& p : points) {
                west = std::min(west, p.lng);
                east = std::max(east, p.lng);
            }
            label.lng = centre.lng;
            label.lat = centre.lat;
            label.extent = east - west;
        }
        // No ring was usable, so the state gets no label.
        if (bestArea <= 0) continue;
        label.name = state.at("properties").at("name").get<std::string>();
        labels.push_back(std::move(label));
    }
    return labels;
}

GeoLevel BuildLevel(float tolerance, const std::vector<Line>& arcs, const std::vector<Ring>& landRings,
                    const std::vector<size_t>& borderArcs) {
    // Kept in the same order as arcs, one for one, so the same references index both tables.
    std::vector<Line> simplified;
    simplified.reserve(arcs.size());
    for (const Line& arc : arcs) simplified.push_back(SimplifyLine(arc, tolerance));

    GeoLevel level;
    level.tolerance = tolerance;
    for (const Ring& ring : landRings) {
        const Line points = AssembleRing(ring, simplified);
        // A ring can shrink below four points at a coarse tolerance and then vanishes from that
        // level. One that crosses the meridian is left out whole, since cutting it would leave
        // open pieces.
        if (points.size() < 4 || SplitAtAntimeridian(points).size() > 1) continue;
        AddFeature(level, FeatureKind::Land, points);
    }
    for (const size_t index : borderArcs) {
        for (const Line& part : SplitAtAntimeridian(simplified[index])) {
            // A cut next to the end of a line can leave a single point, which draws nothing.
            if (part.size() >= 2) AddFeature(level, FeatureKind::StateBorder, part);
        }
    }
    return level;
}

}  // namespace

bool BuildGeographyFromTopology(const std::string& json, const std::vector<float>& tolerances, Geography& out,
                                std::string& error) {
    try {
        const Json topology = Json::parse(json);
        const std::vector<Line> arcs = DecodeArcs(topology);
        const Json& objects = topology.at("objects");
        const Json& states = objects.at("states");
        const Json& nation = objects.at("nation");

        std::vector<Ring> landRings;
        std::set<size_t> nationArcs;
        for (const Json& geometry : nation.at("geometries")) {
            for (Ring& ring : GeometryRings(geometry)) {
                // The references must be recorded before the ring is moved away below.
                for (const int reference : ring) nationArcs.insert(ArcIndex(reference));
                landRings.push_back(std::move(ring));
            }
        }
        // A border shared by two states is referenced once in each direction; ArcIndex maps both
        // to one index and the set keeps it once.
        std::set<size_t> stateArcs;
        for (const Json& geometry : states.at("geometries")) {
            for (const Ring& ring : GeometryRings(geometry)) {
                for (const int reference : ring) stateArcs.insert(ArcIndex(reference));
            }
        }
        std::vector<size_t> borderArcs;
        for (const size_t index : stateArcs) {
            // With state arcs 0, 1, 2 and nation arcs 1, 2, only arc 0 is left as a border; the
            // others are already drawn as part of the land.
            if (!nationArcs.count(index)) borderArcs.push_back(index);
        }
        for (const Ring& ring : landRings) {
            for (const int reference : ring) {
                if (ArcIndex(reference) >= arcs.size()) throw std::out_of_range("arc index");
            }
        }
        for (const size_t index : stateArcs) {
            if (index >= arcs.size()) throw std::out_of_range("arc index");
        }

        // A failure before this point leaves out as it was. Labels can still throw later, for
        // instance on a name that is not a string, so out is meaningful only when the result is
        // true.
        out = Geography{};
        for (const float tolerance : tolerances) out.levels.push_back(BuildLevel(tolerance, arcs, landRings, borderArcs));
        out.labels = StateLabels(states, arcs);
        return true;
    } catch (const std::exception& e) {
        error = std::string("not a usable topology: ") + e.what();
        return false;
    }
}

}  // namespace hodomex

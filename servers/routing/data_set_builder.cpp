#include "servers/routing/data_set_builder.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>

#include "servers/routing/border_lines.h"
#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/gazetteer_sources.h"
#include "servers/routing/hierarchy_spill.h"
#include "servers/routing/intercity_network.h"
#include "servers/geography/land_mask.h"
#include "servers/routing/map_sources.h"
#include "servers/routing/memory_use.h"
#include "servers/routing/osm_places.h"
#include "servers/routing/parallel_for.h"
#include "servers/routing/road_components.h"
#include "servers/routing/road_graph.h"

namespace hodomex::routing {

void BuildHierarchies(RouteData* data, const ProgressLine& progress, uint32_t side_by_side_below) {
    RoadGraph graph(*data);
    const uint32_t present = data->PresentAvoidBits();
    // Each metric first with the default avoided classes, its order found
    // by priority estimates; then with none, in the order found for the
    // first (the two differ on a few arcs only, and the estimates are most
    // of the work).
    std::vector<std::pair<Metric, uint32_t>> jobs;
    for (Metric metric : {Metric::Time, Metric::Length}) jobs.emplace_back(metric, kAvoidDefault & present);
    const size_t firsts = jobs.size();
    if ((kAvoidDefault & present) != 0)
        for (Metric metric : {Metric::Time, Metric::Length}) jobs.emplace_back(metric, 0u);
    auto order_for = [&](size_t job) { return job >= firsts ? &data->hierarchies[job - firsts] : nullptr; };
    data->hierarchies.clear();
    data->hierarchies.resize(jobs.size());
    const unsigned workers = BuildWorkerCount();
    if (graph.NodeCount() < side_by_side_below) {
        // A small graph's hierarchies of one stage are built side by side:
        // rounds of a single hierarchy wait for their slowest worker, which
        // on a loaded machine leaves processors idle.
        for (size_t begin : {size_t{0}, firsts}) {
            const size_t count = begin == 0 ? firsts : jobs.size() - firsts;
            const auto together = static_cast<unsigned>(std::min<size_t>(count, workers));
            const unsigned each = std::max(1u, workers / std::max(1u, together));
            ParallelFor(count, together, [&](size_t i, unsigned) {
                const auto [metric, avoid] = jobs[begin + i];
                data->hierarchies[begin + i] = BuildHierarchy(graph, metric, avoid, each, order_for(begin + i));
            });
        }
        return;
    }
    // A large graph's are built one after another with all the workers, as
    // each needs its own working memory, and each one done waits in a
    // scratch file (unless the data set's tables already view a file).
    std::unique_ptr<HierarchySpill> spill;
    if (!data->mapping) spill = std::make_unique<HierarchySpill>();
    for (size_t job = 0; job < jobs.size(); ++job) {
        const auto [metric, avoid] = jobs[job];
        Hierarchy& built = data->hierarchies[job];
        built = BuildHierarchy(graph, metric, avoid, workers, order_for(job));
        if (progress)
            progress(std::string("hierarchy ") + (metric == Metric::Time ? "fastest" : "shortest") +
                     (avoid ? " (avoiding)" : "") + ": " + std::to_string(built.up.size()) + " up, " +
                     std::to_string(built.down.size()) + " down arcs");
        if (spill) spill->Keep(&built);
    }
    if (spill) data->mapping = spill->Mapping();
}

bool BuildDataSet(const DataSetSources& sources, RouteData* data, std::string& error, const ProgressLine& progress) {
    auto clock = std::chrono::steady_clock::now();
    // Each stage's line tells its time and the most memory the process held
    // during it (the high-water mark starts afresh at each stage).
    ResetPeakMemory();
    auto step = [&](const std::string& what) {
        auto now = std::chrono::steady_clock::now();
        const MemoryUse memory = ReadMemoryUse();
        char line[96];
        std::snprintf(line, sizeof line, " (%.2f s; peak %s, resident %s)",
                      std::chrono::duration<double>(now - clock).count(), FormatBytes(memory.peak_bytes).c_str(),
                      FormatBytes(memory.resident_bytes).c_str());
        clock = now;
        progress(what + line);
        // What the stage freed goes back to the system, so that the next
        // stage's figures are its own.
        malloc_trim(0);
        ResetPeakMemory();
    };
    std::vector<size_t> source_node_starts;
    // The extracts' own places join the gazetteer after the intercity
    // network is made, which joins the gazetteer's towns only: the
    // extracts' roads already join their villages and suburbs.
    std::vector<std::unique_ptr<OsmPlaces>> extract_places;
    for (const std::string& path : sources.osm_files) {
        GraphBuilder builder;
        extract_places.push_back(std::make_unique<OsmPlaces>());
        source_node_starts.push_back(data->nodes.size());
        if (!ReadOsmFile(path, &builder, extract_places.back().get(), error)) return false;
        builder.Finish(data);
        step("read " + path);
    }
    for (const std::string& path : sources.id_json_files) {
        GraphBuilder builder;
        source_node_starts.push_back(data->nodes.size());
        if (!ReadIdGraphJson(path, &builder, error)) return false;
        builder.Finish(data);
        step("read " + path);
    }
    DroppedRoads dropped = KeepRoadNetworks(data, source_node_starts);
    char stranded[96];
    std::snprintf(stranded, sizeof stranded, "; dropped %zu stranded pieces (%zu edges, %.1f km)", dropped.pieces,
                  dropped.edges, dropped.metres / 1000);
    step("kept the road network of every source: " + std::to_string(data->nodes.size()) + " nodes, " +
         std::to_string(data->edges.size()) + " edges" + stranded);
    if (!sources.postal_codes.empty() && !ReadPostalCodes(sources.postal_codes, data, error)) return false;
    if (!sources.cities.empty() && !ReadCities(sources.cities, data, error)) return false;
    CompleteGazetteer(data);
    if (!data->cities.empty())
        step("gazetteer: " + std::to_string(data->postal_codes.size()) + " postal codes, " +
             std::to_string(data->cities.size()) + " cities");
    if (!sources.airports.empty() && !ReadAirports(sources.airports, data, error)) return false;
    if (sources.intercity && !data->cities.empty()) {
        std::unique_ptr<geography::LandMask> land;
        if (!sources.land.empty()) {
            geography::Shapefile shapes;
            if (!geography::ReadShapefile(sources.land, shapes, error)) return false;
            if (shapes.type != geography::ShapeType::Polygon) {
                error = sources.land + ": not a polygon shapefile";
                return false;
            }
            land = std::make_unique<geography::LandMask>(shapes, geography::BoundingBox{-180, -90, 180, 90});
            step("land outline: " + std::to_string(land->EdgeCount()) + " edges");
        }
        std::unique_ptr<BorderLines> borders;
        if (!sources.borders.empty()) {
            geography::Shapefile lines;
            if (!geography::ReadShapefile(sources.borders, lines, error)) return false;
            if (lines.type != geography::ShapeType::Polyline) {
                error = sources.borders + ": not a polyline shapefile";
                return false;
            }
            borders = std::make_unique<BorderLines>(lines);
            step("borders: " + std::to_string(borders->SegmentCount()) + " segments");
        }
        size_t before = data->edges.size();
        const IntercityStats stats = BuildIntercityNetwork(data, land.get(), borders.get());
        step("intercity network: " + std::to_string(data->edges.size() - before) + " edges with joints; " +
             std::to_string(stats.roads) + " roads between towns, " + std::to_string(stats.dropped_for_water) +
             " left out for open water or a border, " + std::to_string(stats.rejoined) + " added on land to join cut-off towns, " +
             std::to_string(stats.junctions) + " towns joined where a road passes them");
    }
    if (!sources.osm_files.empty()) {
        // A country the gazetteer sources cover is theirs alone (an extract
        // without a country code counts as of the US, as their records do):
        // an extract of a US town would only add doubles of its towns and
        // postal codes without their states and counties.
        std::set<std::string, std::less<>> covered;
        for (const City& city : data->cities) covered.emplace(data->Text(city.country).empty() ? "US" : data->Text(city.country));
        for (const PostalCode& code : data->postal_codes)
            covered.emplace(data->Text(code.country).empty() ? "US" : data->Text(code.country));
        const size_t cities = data->cities.size(), codes = data->postal_codes.size();
        std::string countries;
        for (const auto& places : extract_places) {
            places->ResolveBoundaries();
            const std::string country = places->Country().empty() ? "US" : places->Country();
            if (covered.count(country)) {
                countries += " " + country + " (in the gazetteer)";
                continue;
            }
            places->Finish(data);
            countries += " " + country;
        }
        CompleteGazetteer(data);
        step("the extracts' own gazetteer: " + std::to_string(data->cities.size() - cities) + " places, " +
             std::to_string(data->postal_codes.size() - codes) + " postal codes; countries" + countries);
    }
    try {
        BuildHierarchies(data, step);
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    step("hierarchies: " + std::to_string(data->hierarchies.size()));
    return true;
}

}  // namespace hodomex::routing

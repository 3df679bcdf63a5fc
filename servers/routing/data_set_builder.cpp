#include "servers/routing/data_set_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "servers/routing/contraction_hierarchy.h"
#include "servers/routing/gazetteer_sources.h"
#include "servers/routing/intercity_network.h"
#include "servers/routing/map_sources.h"
#include "servers/routing/road_components.h"
#include "servers/routing/road_graph.h"

namespace hodomex::routing {

void BuildHierarchies(RouteData* data) {
    RoadGraph graph(*data);
    uint32_t present = data->PresentAvoidBits();
    std::vector<Hierarchy> built;
    for (uint32_t avoid : {kAvoidDefault & present, 0u}) {
        for (Metric metric : {Metric::Time, Metric::Length}) {
            bool done = std::any_of(built.begin(), built.end(), [&](const Hierarchy& h) {
                return h.metric == metric && h.avoid_bits == avoid;
            });
            if (done) continue;
            // The same metric with other avoided classes differs on a few
            // arcs only: its order serves again and saves the estimates.
            const Hierarchy* order_of = nullptr;
            for (const Hierarchy& h : built)
                if (h.metric == metric) order_of = &h;
            Hierarchy hierarchy = BuildHierarchy(graph, metric, avoid, 0, order_of);
            built.push_back(std::move(hierarchy));
        }
    }
    data->hierarchies = std::move(built);
}

bool BuildDataSet(const DataSetSources& sources, RouteData* data, std::string* error, const ProgressLine& progress) {
    auto clock = std::chrono::steady_clock::now();
    auto step = [&](const std::string& what) {
        auto now = std::chrono::steady_clock::now();
        char line[64];
        std::snprintf(line, sizeof line, " (%.2f s)", std::chrono::duration<double>(now - clock).count());
        clock = now;
        progress(what + line);
    };
    std::vector<size_t> source_node_starts;
    for (const std::string& path : sources.osm_files) {
        GraphBuilder builder;
        source_node_starts.push_back(data->nodes.size());
        if (!ReadOsmFile(path, &builder, error)) return false;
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
    if (!sources.postal_codes.empty() || !sources.cities.empty())
        step("gazetteer: " + std::to_string(data->postal_codes.size()) + " postal codes, " +
             std::to_string(data->cities.size()) + " cities");
    if (!sources.airports.empty() && !ReadAirports(sources.airports, data, error)) return false;
    if (sources.intercity && !data->cities.empty()) {
        size_t before = data->edges.size();
        BuildIntercityNetwork(data);
        step("intercity network: " + std::to_string(data->edges.size() - before) + " edges with joints");
    }
    BuildHierarchies(data);
    step("hierarchies: " + std::to_string(data->hierarchies.size()));
    return true;
}

}  // namespace hodomex::routing

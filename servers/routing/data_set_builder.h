// The whole data build: map sources, gazetteer, POIs, intercity network,
// joints between them and the search hierarchies, into one RouteData.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"

namespace hodomex::routing {

struct DataSetSources {
    std::vector<std::string> osm_files;
    std::vector<std::string> id_json_files;
    std::string postal_codes;  // tab-separated GeoNames postal codes
    std::string cities;        // protobuf city list
    std::string airports;      // CSV of airports
    std::string land;          // polygon shapefile of land; roads keep off open water
    std::string borders;       // polyline shapefile of land borders; roads do not cross them
    bool intercity = true;
};

using ProgressLine = std::function<void(const std::string&)>;

bool BuildDataSet(const DataSetSources& sources, RouteData* data, std::string& error, const ProgressLine& progress);

// Builds the hierarchies the router uses for the usual option sets: fastest
// and shortest, each with the default avoid classes and with none. Those of
// a graph of fewer than `side_by_side_below` nodes are built side by side in
// memory; a larger graph's one at a time, each told to `progress` and then
// kept in a scratch file that its tables view (data->mapping).
inline constexpr uint32_t kSideBySideNodes = 1u << 18;
void BuildHierarchies(RouteData* data, const ProgressLine& progress = {}, uint32_t side_by_side_below = kSideBySideNodes);

}  // namespace hodomex::routing

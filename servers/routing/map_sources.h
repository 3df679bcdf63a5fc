// Readers of map sources into a GraphBuilder: OSM files (.osm, .osm.bz2,
// .osm.pbf, anything libosmium reads) and the JSON node/way graph format of
// the iD editor's walkthrough data.
#pragma once

#include <string>

#include "servers/routing/graph_builder.h"

namespace hodomex::routing {

class OsmPlaces;

// With `places`, also collects the extract's own gazetteer (osm_places.h).
bool ReadOsmFile(const std::string& path, GraphBuilder* builder, OsmPlaces* places, std::string& error);

bool ReadIdGraphJson(const std::string& path, GraphBuilder* builder, std::string& error);

// The address and POI parts shared by both readers, for one tagged feature at
// `pos`.
void AddFeature(const TagLookup& tags, Coord pos, GraphBuilder* builder);

}  // namespace hodomex::routing

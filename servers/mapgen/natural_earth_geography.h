// The land, coast and country borders of the background, from Natural
// Earth's shapefiles. Land is cut into tiles, so that a map fills only the
// pieces it shows; the coast is kept as lines of its own, so that the tiles'
// edges are never drawn as shore.
#pragma once

#include <vector>

#include "servers/geography/shapefile_reader.h"
#include "servers/mapgen/geo_types.h"

namespace hodomex {

struct NaturalEarthSources {
    const geography::Shapefile* land = nullptr;     // polygons; lakes are holes
    const geography::Shapefile* borders = nullptr;  // country borders on land (polylines); may be null
    geography::BoundingBox region;                  // what the maps can show
};

// Adds the land tiles, the coast and the country borders to `level`,
// simplified to its tolerance.
void AddNaturalEarthFeatures(const NaturalEarthSources& sources, GeoLevel& level);

// Drops a level's land and coast, keeping its other features (the state
// borders of a US topology, whose land is the nation alone).
void DropLand(GeoLevel& level);

// Whether a level's land tiles hold the point (even-odd, as they are drawn).
bool LevelIsLand(const GeoLevel& level, double lng, double lat);

}  // namespace hodomex

// Writes a synthetic network as an OSM file (the format follows the file
// name's suffix, .osm.pbf for the usual one) in two walks of the layout:
// first the nodes, then the ways, so memory stays small whatever the size.
#pragma once

#include <cstdint>
#include <string>

#include "servers/synthetic/synthetic_layout.h"

namespace hodomex::synthetic {

struct WrittenExtract {
    uint64_t nodes = 0;
    uint64_t ways = 0;
};

// False with the reason in `error`.
bool WriteSyntheticExtract(const LayoutSize& size, const std::string& path, WrittenExtract* written,
                           std::string& error);

}  // namespace hodomex::synthetic

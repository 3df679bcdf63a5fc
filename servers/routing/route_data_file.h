// The route data file: one file the servers read in a single pass.
//
//   header   "HODOMEXR" (8 bytes), format version (u32), byte-order mark
//            0x01020304 (u32, written in the building machine's order)
//   sections one after another, each:
//            tag (4 bytes), element size (u32), element count (u64),
//            count * size bytes of plain records (route_data.h)
//   end      tag "END."
//
// Hierarchies follow as sections "CHMD" (metric, avoid bits) and their four
// arrays. A reader rejects a file with another version, another byte order,
// an element size that does not match its records, or a short section.
#pragma once

#include <string>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// Writes the data set; false with the reason in *error.
bool SaveRouteData(const RouteData& data, const std::string& path, std::string* error);

// Replaces *data with the file's content; false with the reason in *error.
bool LoadRouteData(const std::string& path, RouteData* data, std::string* error);

}  // namespace hodomex::routing

// The route data file: the data set's tables as fixed-width little-endian
// records, each table at an aligned offset, so that a server maps the file
// and uses the records in place. Every server that maps one file shares one
// copy of its pages (the page cache's), and loading reads only the header
// and what the checks below look at.
//
//   header   64 bytes: "HODOMEXR", format version (u32), byte-order mark
//            0x01020304 (u32), section count (u32), zero (u32), file size
//            (u64), zeros
//   table    32 bytes a section: tag (4 bytes), record size (u32), record
//            count (u64), offset of the first record (u64), zero (u64)
//   sections the records, each section starting at a multiple of 64 bytes,
//            zeros between
//
// The sections come in a fixed order: strings "STRS", nodes "NODE", edges
// "EDGE", shape points "SHAP", streets "STRT", house numbers "HNUM", postal
// codes "POST", cities "CITY", POIs "POIS", the list of hierarchies "CHLS"
// (metric, avoid bits), each hierarchy's ranks "CHRK", upward arcs "CHUF"
// and "CHUP", downward arcs "CHDF" and "CHDN", then the road graph's
// adjacency "GOFS" "GOUT" "GIFS" "GIN_" and base weights "GTIM" "GLEN"
// (GraphArrays in route_data.h), and the router's grids (GridArrays): their
// cell sides "GRID", the node grid's points "GNPT", points by cell "GNIT"
// and cell table "GNCL", the edge grid's pieces and cell tables of small
// cells "GSPC" "GSCL" and of large cells "GLPC" "GLCL". The records are the structs of
// route_data.h, whose layout is fixed; the file is written and read only on
// little-endian machines, where the records in memory are the file's bytes.
//
// A reader rejects a file of another version (saying which, so that an old
// file is built again), another byte order, a section of another tag or
// record size, one that lies outside the file or off its alignment, and a
// record whose index points outside its table.
#pragma once

#include <string>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

// 3: mapped in place, with the graph's adjacency; 4: with the router's grids
inline constexpr uint32_t kRouteDataVersion = 4;

// Writes the data set; false with the reason in `error`.
bool SaveRouteData(const RouteData& data, const std::string& path, std::string& error);

// Replaces *data with views of the mapped file's records (data->mapping
// keeps the file mapped); false with the reason in `error`.
bool LoadRouteData(const std::string& path, RouteData* data, std::string& error);

}  // namespace hodomex::routing

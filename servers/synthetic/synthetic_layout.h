// A synthetic road network of fixed recipe, as large as asked, for measuring
// the data build and the servers at sizes no free extract of ours reaches.
//
// The area is a square of `cells` x `cells` cells of 10 km:
//   - section roads on a 2 km grid (unclassified, straight);
//   - every fifth grid line (10 km) a secondary road, every fifteenth
//     (30 km) a primary road; both with a bend in each 2 km piece;
//   - a town in every cell: a square grid of 125 m streets (6 to 14 blocks a
//     side), its middle streets (Main Street and the middle avenue) leading
//     out to the four section roads around it, the streets of its core one
//     way in alternate directions, house numbers at the ends of every
//     street, a place node and a fuel station;
//   - divided motorways every 50 km in both directions (23 km past each
//     50 km line, clear of the towns), crossing the grid on bridges, with a
//     diamond interchange wherever one meets a grid road on a 50 km line.
// Everything that varies (town sizes, names, the bends) comes from a hash of
// the seed and the place, so both passes of a writer and every run with the
// same seed give the same network.
#pragma once

#include <cstdint>

#include "servers/synthetic/extract_sink.h"

namespace hodomex::synthetic {

struct LayoutSize {
    uint32_t cells = 1;  // cells of 10 km on each side
    uint64_t seed = 1;
};

// Emits the whole network to `sink` in node id order, then way id order
// (nodes or ways alone if the sink wants only those).
void EmitLayout(const LayoutSize& size, ExtractSink& sink);

// The number of nodes EmitLayout writes for that size.
uint64_t CountLayoutNodes(const LayoutSize& size);

// The smallest number of cells whose network has at least `nodes` nodes.
uint32_t CellsForNodeCount(uint64_t nodes, uint64_t seed);

// The country code the addresses carry (user-assigned, so it names no real
// country).
inline constexpr const char* kSyntheticCountry = "XS";

}  // namespace hodomex::synthetic

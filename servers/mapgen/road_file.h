// The prepared road file, written once by mapgen_roadprep from the route
// server's data file and mapped read-only by every image request, which
// touches only the directory, the index cells of its area and the pieces
// they name. Layout (little-endian, as written on the machine that prepares
// it; every section starts on an 8-byte boundary):
//
//   magic "HXROAD01"                                      8 bytes
//   band count B, pad                                     2 x uint32
//   B x { max metres per pixel, cell degrees (float32),
//         class mask, cell count C, piece count P,
//         point count N (uint32),
//         cells, refs, pieces, points offsets (uint64) }  56 bytes each
//   per band:
//     cells   C x { key, first ref, ref count (uint32) }  sorted by key; key =
//             row * columns + column of a global grid of cell-degree squares
//             from 90 S and 180 W, columns = ceil(360 / cell degrees)
//     refs    uint32 piece numbers, each cell's run sorted
//     pieces  P x { first point (uint32), point count (uint16),
//                   road class, flags (uint8) }
//     points  N x { latitude, longitude (int32, 1e-7 degrees) }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/mapped_file.h"
#include "servers/mapgen/map_projection.h"

namespace hodomex {

struct RoadPoint {
    int32_t lat = 0;  // 1e-7 degrees, as in the route data
    int32_t lng = 0;
};

// A run of one road's points that the index files under every cell its
// bounding box touches.
struct RoadPiece {
    uint8_t roadClass = 0;  // routing::RoadClass
    uint8_t flags = 0;      // routing::EdgeFlag bits
    std::vector<RoadPoint> points;
};

struct RoadBand {
    float maxMetresPerPixel = 0;
    float cellDegrees = 1;
    uint32_t classMask = 0;
    std::vector<RoadPiece> pieces;
};

// False (logged) when the file cannot be written or a band is unusable.
bool WriteRoadFile(const std::string& fileName, const std::vector<RoadBand>& bands);

// A piece as it lies in the mapped file.
struct RoadPieceView {
    uint8_t roadClass = 0;
    uint8_t flags = 0;
    const RoadPoint* points = nullptr;
    uint32_t count = 0;
};

class RoadFile {
public:
    // Null when the file is missing or its directory is malformed (logged).
    static std::unique_ptr<RoadFile> Open(const std::string& fileName);
    ~RoadFile();
    RoadFile(const RoadFile&) = delete;
    RoadFile& operator=(const RoadFile&) = delete;

    size_t BandCount() const { return bands_.size(); }
    uint32_t BandClassMask(size_t band) const { return bands_[band].classMask; }
    float BandCellDegrees(size_t band) const { return bands_[band].cellDegrees; }
    // The most detailed band that serves maps of this scale (the last one
    // for anything coarser).
    size_t ChooseBand(double metresPerPixel) const;

    // Every piece of the band whose cell lies in the bounds, each once, in
    // file order; false (logged) for a piece that points outside its band.
    bool PiecesIn(size_t band, const GeoBounds& bounds, std::vector<RoadPieceView>& out) const;

private:
    struct Band {
        float maxMetresPerPixel = 0;
        float cellDegrees = 1;
        uint32_t classMask = 0;
        uint32_t cellCount = 0, pieceCount = 0, pointCount = 0;
        uint64_t cells = 0, refs = 0, pieces = 0, points = 0;
        uint32_t refCount = 0;
    };
    RoadFile() = default;

    std::unique_ptr<MappedFile> file_;
    const char* data_ = nullptr;  // the file's bytes
    size_t size_ = 0;
    std::vector<Band> bands_;
    std::string name_;
};

}  // namespace hodomex

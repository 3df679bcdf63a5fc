// The prepared background file, written once by mapgen_geoprep and read by
// every image request. Only the directory and the one level a map needs are
// read. Layout (little-endian, as written on the machine that prepares it):
//
//   magic "HXGEO001"                                    8 bytes
//   level count L, label count N                        2 x uint32
//   label block offset, label block size                2 x uint64
//   L x { tolerance (float32), pad (uint32),
//         block offset (uint64), block size (uint64) }  24 bytes each
//   level block:  feature count F, point count P        2 x uint32
//                 F x { kind (uint8), pad (3 bytes), first point (uint32),
//                       point count (uint32),
//                       west, south, east, north (float32) }   28 bytes each
//                 P x { longitude, latitude (float32) }         8 bytes each
//   label block:  N x { longitude, latitude, extent (float32),
//                       name length (uint8), name bytes }
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "servers/mapgen/geo_types.h"

namespace hodomex {

bool WriteBackgroundFile(const std::string& fileName, const Geography& geography);

class BackgroundFile {
public:
    // Null when the file is missing or its directory is malformed (logged).
    static std::unique_ptr<BackgroundFile> Open(const std::string& fileName);

    size_t LevelCount() const { return levels_.size(); }
    float LevelTolerance(size_t level) const { return levels_[level].tolerance; }

    // The area a map needs; a feature is read when its box meets it.
    struct FeatureWindow {
        float west = 0, south = 0, east = 0, north = 0;
        bool Overlaps(const GeoFeature& f) const {
            return f.west <= east && f.east >= west && f.south <= north && f.north >= south;
        }
    };

    // Reads one level, or only its features in `window` (their points
    // renumbered); false (logged) when its block is malformed.
    bool ReadLevel(size_t level, GeoLevel& out, const FeatureWindow* window = nullptr) const;
    bool ReadLabels(std::vector<GeoLabel>& out) const;

private:
    struct Block {
        float tolerance = 0;
        uint64_t offset = 0;
        uint64_t size = 0;
    };
    struct CloseFile {
        void operator()(FILE* file) const { fclose(file); }
    };
    bool ReadBlock(const Block& block, std::vector<char>& bytes) const;
    bool ReadBytes(const Block& block, uint64_t at, uint64_t size, std::vector<char>& bytes) const;

    std::unique_ptr<FILE, CloseFile> file_;
    uint64_t fileSize_ = 0;
    std::vector<Block> levels_;
    Block labels_;
    uint32_t labelCount_ = 0;
    std::string name_;
};

}  // namespace hodomex

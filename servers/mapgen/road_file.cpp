/*
 * Writes the prepared road file and answers from it which roads touch an area. After a header and
 * a directory of bands, each band has four sections: grid cells, piece numbers listed by cell,
 * pieces, and points. WriteRoadFile builds all of it in memory; RoadFile::Open maps the file and
 * checks the directory. ChooseBand then picks a band for a scale, and PiecesIn goes from cells to
 * piece numbers to pieces to points. The views it gives point into the mapped file, so they must
 * not outlive the RoadFile.
 */
#include "servers/mapgen/road_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "base/byte_codec.h"
#include "base/log.h"

namespace hodomex {

namespace {

constexpr char kMagic[8] = {'H', 'X', 'R', 'O', 'A', 'D', '0', '1'};
// The magic (8 bytes), the band count (4) and a zero (4).
constexpr size_t kHeaderSize = 16;
// Six fields of 4 bytes and four offsets of 8: 24 + 32 = 56.
constexpr size_t kBandEntrySize = 56;
// Key, first reference and number of references, 4 bytes each.
constexpr size_t kCellSize = 12;
// First point (4 bytes), number of points (2), road class (1) and flags (1).
constexpr size_t kPieceSize = 8;
constexpr size_t kPointSize = 8;
constexpr uint32_t kMaxBands = 16;
// The number of points is stored in 16 bits.
constexpr size_t kMaxPiecePoints = 0xFFFF;

// The global grid of one band: cell (row, column) counted from 90 S, 180 W.
struct CellGrid {
    explicit CellGrid(float cellDegrees)
        : cell(cellDegrees),
          columns(static_cast<int64_t>(std::ceil(360.0 / cellDegrees))),
          rows(static_cast<int64_t>(std::ceil(180.0 / cellDegrees))) {}
    // The clamp puts the far edge into the last cell: with cells of 4 degrees there are 90
    // columns, and longitude 180 would otherwise fall into column 90, one past the end.
    int64_t Column(double lng) const { return std::clamp<int64_t>(std::floor((lng + 180) / cell), 0, columns - 1); }
    int64_t Row(double lat) const { return std::clamp<int64_t>(std::floor((lat + 90) / cell), 0, rows - 1); }
    // Numbers the cells row by row, so that neighbours in a row have consecutive keys; PiecesIn
    // relies on that. The smallest usable cell gives about 648 million keys, which fit 32 bits.
    uint32_t Key(int64_t row, int64_t column) const { return static_cast<uint32_t>(row * columns + column); }

    double cell;
    int64_t columns;
    int64_t rows;
};

// Applied both when writing and when opening, so that the grid is never built with a zero or
// negative cell. NaN fails both comparisons.
bool UsableCell(float cellDegrees) { return cellDegrees >= 0.01f && cellDegrees <= 90; }

// Gives the bytes of one band's four sections. `base` is where they will stand in the file and is
// added to the offsets, which therefore count from the file's start. It has to be a multiple of 8
// for the points to be aligned; header, directory entries and the padded bands before it see to
// that.
std::string EncodeBand(const RoadBand& band, uint32_t& cellCount, uint64_t& refsAt, uint64_t& piecesAt,
                       uint64_t& pointsAt, uint64_t base) {
    const CellGrid grid(band.cellDegrees);
    // Ordered by key, because the cells are written in this order and PiecesIn searches them by
    // halving.
    std::map<uint32_t, std::vector<uint32_t>> cells;
    for (uint32_t i = 0; i < band.pieces.size(); ++i) {
        const std::vector<RoadPoint>& points = band.pieces[i].points;
        int32_t south = INT32_MAX, north = INT32_MIN, west = INT32_MAX, east = INT32_MIN;
        for (const RoadPoint& p : points) {
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
            west = std::min(west, p.lng);
            east = std::max(east, p.lng);
        }
        // Enters the piece in each cell its bounding box touches, even one the line itself misses,
        // so a search may find too much but not too little. Coordinates are in units of 1e-7
        // degrees. With cells of 0.5 degrees, a piece from 39.2 to 39.7 N and 98.1 to 97.8 W
        // covers rows 258 and 259 and columns 163 and 164, so four cells.
        for (int64_t row = grid.Row(south * 1e-7); row <= grid.Row(north * 1e-7); ++row) {
            for (int64_t column = grid.Column(west * 1e-7); column <= grid.Column(east * 1e-7); ++column) {
                cells[grid.Key(row, column)].push_back(i);
            }
        }
    }
    std::string out;
    uint32_t firstRef = 0;
    for (const auto& [key, refs] : cells) {
        PutLittleEndian<uint32_t>(out, key);
        PutLittleEndian<uint32_t>(out, firstRef);
        PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(refs.size()));
        firstRef += static_cast<uint32_t>(refs.size());
    }
    // An odd number of 12-byte cells ends 4 bytes off the boundary.
    PadTo(out, 8);
    refsAt = base + out.size();
    for (const auto& entry : cells) {
        for (const uint32_t piece : entry.second) PutLittleEndian<uint32_t>(out, piece);
    }
    PadTo(out, 8);
    piecesAt = base + out.size();
    uint32_t firstPoint = 0;
    for (const RoadPiece& piece : band.pieces) {
        PutLittleEndian<uint32_t>(out, firstPoint);
        PutLittleEndian<uint16_t>(out, static_cast<uint16_t>(piece.points.size()));
        PutLittleEndian<uint8_t>(out, piece.roadClass);
        PutLittleEndian<uint8_t>(out, piece.flags);
        firstPoint += static_cast<uint32_t>(piece.points.size());
    }
    // No padding is needed here: the pieces start on a multiple of 8 and take 8 bytes each.
    pointsAt = base + out.size();
    for (const RoadPiece& piece : band.pieces) {
        for (const RoadPoint& p : piece.points) {
            // Latitude first, then longitude: PiecesIn hands these bytes out as RoadPoint without
            // decoding them.
            PutLittleEndian<int32_t>(out, p.lat);
            PutLittleEndian<int32_t>(out, p.lng);
        }
    }
    PadTo(out, 8);
    cellCount = static_cast<uint32_t>(cells.size());
    return out;
}

}  // namespace

// Checks all bands before the file is opened, so that input which cannot be stored leaves an
// existing file untouched.
bool WriteRoadFile(const std::string& fileName, const std::vector<RoadBand>& bands) {
    if (bands.empty() || bands.size() > kMaxBands) {
        LogError("road file: %zu bands cannot be written", bands.size());
        return false;
    }
    for (const RoadBand& band : bands) {
        if (!UsableCell(band.cellDegrees)) {
            LogError("road file: a cell of %g degrees is not usable", band.cellDegrees);
            return false;
        }
        for (const RoadPiece& piece : band.pieces) {
            // A line needs two points, and more than 65,535 would not fit the 16-bit count.
            if (piece.points.size() < 2 || piece.points.size() > kMaxPiecePoints) {
                LogError("road file: a piece of %zu points cannot be written", piece.points.size());
                return false;
            }
        }
    }
    std::string out(kMagic, sizeof kMagic);
    PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(bands.size()));
    PutLittleEndian<uint32_t>(out, 0);
    const size_t directoryAt = out.size();
    // Holds the directory's place with zeros, since a band's offsets are known only once it is
    // encoded. With five bands the first one starts at 16 + 5 * 56 = 296.
    out.append(kBandEntrySize * bands.size(), '\0');
    for (size_t i = 0; i < bands.size(); ++i) {
        const RoadBand& band = bands[i];
        const uint64_t cellsAt = out.size();
        uint32_t cellCount = 0;
        uint64_t refsAt = 0, piecesAt = 0, pointsAt = 0;
        out += EncodeBand(band, cellCount, refsAt, piecesAt, pointsAt, cellsAt);
        uint32_t pointCount = 0;
        for (const RoadPiece& piece : band.pieces) pointCount += static_cast<uint32_t>(piece.points.size());
        std::string entry;
        // The order and widths must match the offsets 0 to 48 at which Open reads the entry.
        PutLittleEndian<float>(entry, band.maxMetresPerPixel);
        PutLittleEndian<float>(entry, band.cellDegrees);
        PutLittleEndian<uint32_t>(entry, band.classMask);
        PutLittleEndian<uint32_t>(entry, cellCount);
        PutLittleEndian<uint32_t>(entry, static_cast<uint32_t>(band.pieces.size()));
        PutLittleEndian<uint32_t>(entry, pointCount);
        PutLittleEndian<uint64_t>(entry, cellsAt);
        PutLittleEndian<uint64_t>(entry, refsAt);
        PutLittleEndian<uint64_t>(entry, piecesAt);
        PutLittleEndian<uint64_t>(entry, pointsAt);
        out.replace(directoryAt + i * kBandEntrySize, kBandEntrySize, entry);
    }
    FILE* file = fopen(fileName.c_str(), "wb");
    if (!file) {
        LogError("road file: cannot write %s", fileName.c_str());
        return false;
    }
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closes the file even after a short write. Buffered bytes may fail only at the close, so its
    // result counts as well.
    return (fclose(file) == 0) && written;
}

// Gives null, with a log line, for a file that cannot be mapped or whose header or directory does
// not hold together. The numbers inside the sections are checked later by PiecesIn, as it meets
// them, so that opening does not read through the whole file.
std::unique_ptr<RoadFile> RoadFile::Open(const std::string& fileName) {
    std::string error;
    std::unique_ptr<MappedFile> file = MappedFile::Open(fileName, error);
    if (!file) {
        LogError("road file: cannot open %s", fileName.c_str());
        return nullptr;
    }
    // Must come before the band count is read from offset 8.
    if (file->Size() < kHeaderSize) {
        LogError("road file: cannot read %s", fileName.c_str());
        return nullptr;
    }
    std::unique_ptr<RoadFile> roads(new RoadFile);
    // Taken before the mapping is moved into the object, which then keeps it alive for as long as
    // these pointers are used.
    roads->data_ = file->Data();
    roads->size_ = file->Size();
    roads->file_ = std::move(file);
    roads->name_ = fileName;

    const char* data = roads->data_;
    const uint32_t bandCount = GetLittleEndian<uint32_t>(data + 8);
    if (memcmp(data, kMagic, sizeof kMagic) != 0 || bandCount == 0 || bandCount > kMaxBands ||
        roads->size_ < kHeaderSize + kBandEntrySize * bandCount) {
        LogError("road file: %s is not a prepared road file", fileName.c_str());
        return nullptr;
    }
    for (uint32_t i = 0; i < bandCount; ++i) {
        const char* entry = data + kHeaderSize + kBandEntrySize * i;
        Band band;
        band.maxMetresPerPixel = GetLittleEndian<float>(entry);
        band.cellDegrees = GetLittleEndian<float>(entry + 4);
        band.classMask = GetLittleEndian<uint32_t>(entry + 8);
        band.cellCount = GetLittleEndian<uint32_t>(entry + 12);
        band.pieceCount = GetLittleEndian<uint32_t>(entry + 16);
        band.pointCount = GetLittleEndian<uint32_t>(entry + 20);
        band.cells = GetLittleEndian<uint64_t>(entry + 24);
        band.refs = GetLittleEndian<uint64_t>(entry + 32);
        band.pieces = GetLittleEndian<uint64_t>(entry + 40);
        band.points = GetLittleEndian<uint64_t>(entry + 48);
        // Each section must lie in the file before the next one starts.
        const uint64_t size = roads->size_;
        // The sections' order is tested first, so that the unsigned subtractions after it cannot
        // wrap. Dividing the room by the entry size, instead of multiplying the count, leaves
        // nothing to overflow. The alignment is needed because the points are read in place.
        const bool sound = UsableCell(band.cellDegrees) && band.cells <= band.refs && band.refs <= band.pieces &&
                           band.pieces <= band.points && band.points <= size && band.points % alignof(RoadPoint) == 0 &&
                           (band.refs - band.cells) / kCellSize >= band.cellCount &&
                           (band.points - band.pieces) / kPieceSize >= band.pieceCount &&
                           (size - band.points) / kPointSize >= band.pointCount;
        if (!sound) {
            LogError("road file: band %u of %s is malformed", i, fileName.c_str());
            return nullptr;
        }
        // The number of references is not stored but taken from the section's room, so it may
        // include one entry of padding.
        band.refCount = static_cast<uint32_t>(std::min<uint64_t>((band.pieces - band.refs) / 4, UINT32_MAX));
        roads->bands_.push_back(band);
    }
    return roads;
}

RoadFile::~RoadFile() = default;

// Picks the first band whose limit is not below the scale, which needs the limits in rising order.
// With the standard bands 30 metres per pixel gives band 1 (limit 45). A scale beyond the last
// limit gets the last band; Open has made sure that there is one.
size_t RoadFile::ChooseBand(double metresPerPixel) const {
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (metresPerPixel <= bands_[i].maxMetresPerPixel) return i;
    }
    return bands_.size() - 1;
}

// Collects the pieces whose cells the bounds touch; some may lie wholly outside the bounds
// themselves. True with an empty list means no roads there; false means an unknown band or damaged
// data, and the list is then empty too. Bounds are taken from west to east without wrapping at 180
// degrees.
bool RoadFile::PiecesIn(size_t bandIndex, const GeoBounds& bounds, std::vector<RoadPieceView>& out) const {
    out.clear();
    if (bandIndex >= bands_.size()) return false;
    const Band& band = bands_[bandIndex];
    const CellGrid grid(band.cellDegrees);
    const char* cells = data_ + band.cells;
    auto keyAt = [cells](uint32_t i) { return GetLittleEndian<uint32_t>(cells + kCellSize * i); };

    std::vector<uint32_t> pieces;
    const int64_t west = grid.Column(bounds.west), east = grid.Column(bounds.east);
    for (int64_t row = grid.Row(bounds.south); row <= grid.Row(bounds.north); ++row) {
        // With cells of 4 degrees, 39 N and 98 W lie in row 32 and column 20, which is key 32 * 90
        // + 20 = 2900; an east edge two columns on gives 2902.
        const uint32_t first = grid.Key(row, west), last = grid.Key(row, east);
        // Binary search for the row's first cell at or after the west edge.
        uint32_t low = 0, high = band.cellCount;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (keyAt(middle) < first) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        // Cells without pieces are not in the file, so the walk goes by key and not by a number of
        // columns.
        for (uint32_t i = low; i < band.cellCount && keyAt(i) <= last; ++i) {
            const uint32_t firstRef = GetLittleEndian<uint32_t>(cells + kCellSize * i + 4);
            const uint32_t refCount = GetLittleEndian<uint32_t>(cells + kCellSize * i + 8);
            // Compares with what is left after firstRef, because the sum of the two could overflow
            // 32 bits.
            if (firstRef > band.refCount || refCount > band.refCount - firstRef) {
                LogError("road file: a cell of %s names pieces outside its band", name_.c_str());
                return false;
            }
            const char* refs = data_ + band.refs + 4 * uint64_t{firstRef};
            for (uint32_t r = 0; r < refCount; ++r) pieces.push_back(GetLittleEndian<uint32_t>(refs + 4 * r));
        }
    }
    // A piece that spans several cells was collected once for each; this leaves it once, and in
    // the file's order.
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());

    out.reserve(pieces.size());
    for (const uint32_t piece : pieces) {
        if (piece >= band.pieceCount) {
            LogError("road file: %s names a piece outside its band", name_.c_str());
            out.clear();
            return false;
        }
        const char* entry = data_ + band.pieces + kPieceSize * piece;
        const uint32_t firstPoint = GetLittleEndian<uint32_t>(entry);
        const uint16_t count = GetLittleEndian<uint16_t>(entry + 4);
        // The same form of test as for the cells, so that a view cannot reach past the band's
        // points.
        if (firstPoint > band.pointCount || count > band.pointCount - firstPoint) {
            LogError("road file: a piece of %s lies outside its points", name_.c_str());
            out.clear();
            return false;
        }
        RoadPieceView view;
        view.roadClass = static_cast<uint8_t>(entry[6]);
        view.flags = static_cast<uint8_t>(entry[7]);
        // Points sections start on an 8-byte boundary of a page-aligned map.
        view.points = reinterpret_cast<const RoadPoint*>(data_ + band.points + kPointSize * uint64_t{firstPoint});
        view.count = count;
        out.push_back(view);
    }
    return true;
}

}  // namespace hodomex

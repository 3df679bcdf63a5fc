/*
 * Turns the bytes of a shapefile into shapes, or gives a reason why it cannot. ReadShapefile loads
 * the file and, if it opens, the index beside it, then hands both to ParseShapefile, which checks
 * the header and walks the records. ReadParts decodes the inside of each record that is not null.
 * All decoding goes through ByteCursor, which moves forward as it reads and does not check bounds
 * by itself, so callers must make sure of the length before they read.
 */
#include "servers/geography/shapefile_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hodomex::geography {

namespace {

// The file header and each record header are big-endian; everything inside
// a record is little-endian.
class ByteCursor {
public:
    ByteCursor(const std::string& bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

    // The first test keeps end_ - at_ from wrapping round when the cursor starts past its end.
    bool Has(size_t count) const { return at_ <= end_ && end_ - at_ >= count; }
    size_t At() const { return at_; }

    uint32_t BigInt32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes_[at_ + i]);
        at_ += 4;
        return value;
    }
    uint32_t LittleInt32() {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes_[at_ + i]);
        at_ += 4;
        return value;
    }
    double LittleDouble() {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<uint8_t>(bytes_[at_ + i]);
        at_ += 8;
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    BoundingBox Box() {
        // Each read moves the cursor, so these lines must keep the file's order; together they
        // take 32 bytes.
        BoundingBox box;
        box.west = LittleDouble();
        box.south = LittleDouble();
        box.east = LittleDouble();
        box.north = LittleDouble();
        return box;
    }

private:
    // Held by reference, so the string must outlive the cursor.
    const std::string& bytes_;
    size_t at_;
    size_t end_;
};

constexpr uint32_t kFileCode = 9994;
constexpr size_t kHeaderSize = 100;
constexpr uint32_t kNullShape = 0;

bool ReadParts(ByteCursor& record, Shape& shape, std::string& error) {
    // The caller has already read the shape type; the box and the two counts come next.
    if (!record.Has(32 + 8)) {
        error = "a record is cut short";
        return false;
    }
    shape.box = record.Box();
    const uint32_t partCount = record.LittleInt32();
    const uint32_t pointCount = record.LittleInt32();
    // Widened before multiplying, since a 32-bit product could wrap and pass the test. It also
    // comes before the vectors are sized, so a bad count cannot ask for far more memory than the
    // record's length warrants.
    if (!record.Has(uint64_t(partCount) * 4 + uint64_t(pointCount) * 16)) {
        error = "a record's parts run past its end";
        return false;
    }
    std::vector<uint32_t> starts(partCount);
    for (uint32_t& start : starts) start = record.LittleInt32();
    std::vector<LngLat> points(pointCount);
    for (LngLat& point : points) {
        point.lng = record.LittleDouble();
        point.lat = record.LittleDouble();
    }
    for (uint32_t i = 0; i < partCount; ++i) {
        // A part ends where the next one starts, and the last at the point count: starts 0 and 5
        // with 10 points give points 0 to 4 and 5 to 9.
        const uint32_t end = i + 1 < partCount ? starts[i + 1] : pointCount;
        if (starts[i] > end || end > pointCount) {
            error = "a record's part starts are out of order";
            return false;
        }
        shape.parts.emplace_back(points.begin() + starts[i], points.begin() + end);
    }
    return true;
}

}  // namespace

bool ParseShapefile(const std::string& bytes, const std::string& index, Shapefile& out, std::string& error) {
    ByteCursor header(bytes, 0, bytes.size());
    if (!header.Has(kHeaderSize) || header.BigInt32() != kFileCode) {
        error = "not a shapefile";
        return false;
    }
    ByteCursor fields(bytes, 32, kHeaderSize);
    const uint32_t type = fields.LittleInt32();
    if (type != static_cast<uint32_t>(ShapeType::Polyline) && type != static_cast<uint32_t>(ShapeType::Polygon)) {
        error = "shape type " + std::to_string(type) + " is neither polyline nor polygon";
        return false;
    }
    // Failures above leave the caller's object as it was; those below leave it with the records
    // read so far.
    out = Shapefile{};
    out.type = static_cast<ShapeType>(type);
    out.box = fields.Box();

    // Records follow one another, unless an index gives where each starts
    // (some published files hold gaps between records).
    std::vector<size_t> starts;
    if (!index.empty()) {
        ByteCursor entries(index, 0, index.size());
        if (!entries.Has(kHeaderSize) || entries.BigInt32() != kFileCode) {
            error = "the index is not a shapefile index";
            return false;
        }
        ByteCursor offsets(index, kHeaderSize, index.size());
        // Each entry is an offset and a length, 4 bytes each, with the offset in 16-bit words: 50
        // means byte 100, just after the header. An index without entries leaves starts empty, and
        // the records are then read in sequence.
        while (offsets.Has(8)) {
            starts.push_back(size_t(offsets.BigInt32()) * 2);
            offsets.BigInt32();  // content length, which the record repeats
        }
    }
    size_t next = 0;
    size_t at = kHeaderSize;
    while (starts.empty() ? at < bytes.size() : next < starts.size()) {
        if (!starts.empty()) at = starts[next++];
        if (at > bytes.size()) {
            error = "the index points past the end of the file";
            return false;
        }
        ByteCursor recordHeader(bytes, at, bytes.size());
        if (!recordHeader.Has(8)) {
            error = "a record header is cut short";
            return false;
        }
        recordHeader.BigInt32();  // record number
        const uint64_t length = uint64_t(recordHeader.BigInt32()) * 2;  // in 16-bit words
        const size_t start = at + 8;
        // The 8 header bytes are known to be there, so the subtraction cannot wrap. A record needs
        // at least 4 bytes for its shape type.
        if (length < 4 || bytes.size() - start < length) {
            error = "a record runs past the end of the file";
            return false;
        }
        ByteCursor record(bytes, start, start + length);
        const uint32_t recordType = record.LittleInt32();
        // Null records are passed over, so a shape's place in the list can differ from its
        // record's place in the file.
        if (recordType != kNullShape) {
            if (recordType != type) {
                error = "a record's shape type differs from the file's";
                return false;
            }
            Shape shape;
            if (!ReadParts(record, shape, error)) return false;
            out.shapes.push_back(std::move(shape));
        }
        // Leads to the next record only when there is no index; otherwise the next entry replaces
        // it.
        at = start + length;
    }
    return true;
}

bool ReadShapefile(const std::string& fileName, Shapefile& out, std::string& error) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "cannot read " + fileName;
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string index;
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        // "land.shp" is paired with "land.shx". A missing index is no error: the string stays
        // empty and the records are read in sequence.
        std::ifstream indexIn(fileName.substr(0, dot) + ".shx", std::ios::binary);
        if (indexIn) {
            std::ostringstream indexBytes;
            indexBytes << indexIn.rdbuf();
            index = indexBytes.str();
        }
    }
    if (!ParseShapefile(bytes.str(), index, out, error)) {
        error = fileName + ": " + error;
        return false;
    }
    return true;
}

}  // namespace hodomex::geography

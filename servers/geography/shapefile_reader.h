// Reads the shapes of an ESRI shapefile (.shp): polygons and polylines as
// rings or lines of points in the file's own units (degrees for Natural
// Earth). Only the geometry is read; the attribute table is not.
#pragma once

#include <string>
#include <vector>

namespace hodomex::geography {

struct LngLat {
    double lng = 0;
    double lat = 0;
};

struct BoundingBox {
    double west = 0, south = 0, east = 0, north = 0;
    bool Overlaps(const BoundingBox& other) const {
        return west <= other.east && other.west <= east && south <= other.north && other.south <= north;
    }
    bool Contains(double lng, double lat) const { return lng >= west && lng <= east && lat >= south && lat <= north; }
};

// One record: a polygon's rings (outer rings clockwise, holes counter-
// clockwise, as the format writes them) or a polyline's parts.
struct Shape {
    BoundingBox box;
    std::vector<std::vector<LngLat>> parts;
};

enum class ShapeType { Polyline = 3, Polygon = 5 };

struct Shapefile {
    ShapeType type = ShapeType::Polygon;
    BoundingBox box;
    std::vector<Shape> shapes;
};

// False, with a reason in `error`, when the file cannot be read, is not a
// shapefile, holds shapes other than polylines or polygons, or is cut short.
// The index beside it (NAME.shx), when there is one, gives where each record
// starts: some published files hold gaps between their records.
bool ReadShapefile(const std::string& fileName, Shapefile& out, std::string& error);

// The same, from the file's bytes and its index's (empty: none).
bool ParseShapefile(const std::string& bytes, const std::string& index, Shapefile& out, std::string& error);

}  // namespace hodomex::geography

#include "servers/geography/land_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hodomex::geography {

namespace {

constexpr double kCellDegrees = 0.1;

// Which side of the line a-b the point c lies on (the sign of the cross product).
double Side(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

LandMask::LandMask(const Shapefile& land, const BoundingBox& region) : region_(region) {
    rows_ = std::max<size_t>(1, static_cast<size_t>(std::ceil((region.north - region.south) / kCellDegrees)));
    columns_ = std::max<size_t>(1, static_cast<size_t>(std::ceil((region.east - region.west) / kCellDegrees)));
    for (const Shape& shape : land.shapes) {
        if (!shape.box.Overlaps(region)) continue;
        for (const std::vector<LngLat>& ring : shape.parts) {
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                const LngLat& a = ring[i];
                const LngLat& b = ring[i + 1];
                if (a.lat == b.lat && a.lng == b.lng) continue;
                if (std::max(a.lat, b.lat) < region.south || std::min(a.lat, b.lat) > region.north) continue;
                edges_.push_back(Edge{a.lng, a.lat, b.lng, b.lat});
            }
        }
    }
    // The centres' answers, row by row: a ray from the far west along a
    // row's centres meets the edges in order of longitude. All edges of a
    // ring that reach the region's latitudes are kept, wherever they lie.
    std::vector<std::vector<double>> crossings(rows_);
    for (const Edge& e : edges_) {
        for (size_t row = RowOf(std::min(e.lat0, e.lat1)); row <= RowOf(std::max(e.lat0, e.lat1)); ++row) {
            const double lat = CentreLat(row);
            // Half-open in latitude, so that a ray through a vertex counts once.
            if ((e.lat0 > lat) == (e.lat1 > lat)) continue;
            crossings[row].push_back(e.lng0 + (lat - e.lat0) * (e.lng1 - e.lng0) / (e.lat1 - e.lat0));
        }
    }
    centre_on_land_.assign(rows_ * columns_, 0);
    for (size_t row = 0; row < rows_; ++row) {
        std::vector<double>& lngs = crossings[row];
        std::sort(lngs.begin(), lngs.end());
        size_t passed = 0;
        for (size_t column = 0; column < columns_; ++column) {
            const double lng = CentreLng(column);
            while (passed < lngs.size() && lngs[passed] < lng) ++passed;
            centre_on_land_[CellOf(row, column)] = passed % 2;
        }
        std::vector<double>().swap(lngs);
    }
    // Each edge is listed in every cell of its bounding box within the
    // region (coast edges are short, so the box is close to the cells the
    // edge cuts).
    auto for_each_cell = [&](const Edge& e, auto&& visit) {
        if (std::max(e.lng0, e.lng1) < region_.west || std::min(e.lng0, e.lng1) > region_.east) return;
        const size_t row_end = RowOf(std::max(e.lat0, e.lat1)), column_end = ColumnOf(std::max(e.lng0, e.lng1));
        for (size_t row = RowOf(std::min(e.lat0, e.lat1)); row <= row_end; ++row)
            for (size_t column = ColumnOf(std::min(e.lng0, e.lng1)); column <= column_end; ++column)
                visit(CellOf(row, column));
    };
    cell_begin_.assign(centre_on_land_.size() + 1, 0);
    for (const Edge& e : edges_) for_each_cell(e, [&](size_t cell) { ++cell_begin_[cell + 1]; });
    for (size_t i = 1; i < cell_begin_.size(); ++i) cell_begin_[i] += cell_begin_[i - 1];
    cell_edges_.resize(cell_begin_.back());
    std::vector<uint32_t> filled(cell_begin_.begin(), cell_begin_.end() - 1);
    for (uint32_t index = 0; index < edges_.size(); ++index)
        for_each_cell(edges_[index], [&](size_t cell) { cell_edges_[filled[cell]++] = index; });
}

size_t LandMask::RowOf(double lat) const {
    const double clamped = std::clamp(lat, region_.south, region_.north);
    return std::min(rows_ - 1, static_cast<size_t>((clamped - region_.south) / kCellDegrees));
}

size_t LandMask::ColumnOf(double lng) const {
    const double clamped = std::clamp(lng, region_.west, region_.east);
    return std::min(columns_ - 1, static_cast<size_t>((clamped - region_.west) / kCellDegrees));
}

double LandMask::CentreLng(size_t column) const { return region_.west + (double(column) + 0.5) * kCellDegrees; }
double LandMask::CentreLat(size_t row) const { return region_.south + (double(row) + 0.5) * kCellDegrees; }

bool LandMask::IsLand(double lng, double lat) const {
    if (!region_.Contains(lng, lat)) return false;
    const size_t row = RowOf(lat), column = ColumnOf(lng), cell = CellOf(row, column);
    const double lng0 = CentreLng(column), lat0 = CentreLat(row);
    bool inside = centre_on_land_[cell] != 0;
    for (uint32_t i = cell_begin_[cell]; i < cell_begin_[cell + 1]; ++i) {
        const Edge& e = edges_[cell_edges_[i]];
        if ((Side(lng0, lat0, lng, lat, e.lng0, e.lat0) > 0) == (Side(lng0, lat0, lng, lat, e.lng1, e.lat1) > 0)) continue;
        if ((Side(e.lng0, e.lat0, e.lng1, e.lat1, lng0, lat0) > 0) != (Side(e.lng0, e.lat0, e.lng1, e.lat1, lng, lat) > 0))
            inside = !inside;
    }
    return inside;
}

}  // namespace hodomex::geography

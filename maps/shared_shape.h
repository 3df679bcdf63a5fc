// SharedShape: a map's shape points as runs of one list that many maps
// share. A trip page clips the same route to dozens of maps whose areas
// overlap, most of which are never drawn; holding index ranges of the route
// instead of copies keeps those maps small, and the points are copied out
// only when a map's shape is read.
#pragma once

#include <memory>
#include <vector>

#include "base/lat_lng.h"

namespace hodomex {

// The points `first` to `end` (exclusive) of a list.
struct ShapeRun {
    int first;
    int end;
};

class SharedShape {
public:
    SharedShape() = default;
    // Runs that are empty or lie outside `points` are left out; the others
    // must be in increasing order.
    SharedShape(const std::shared_ptr<const std::vector<LatLng>>& points, const std::vector<ShapeRun>& runs) {
        Assign(points, runs);
    }
    // The same in place of what the shape held.
    void Assign(const std::shared_ptr<const std::vector<LatLng>>& points, const std::vector<ShapeRun>& runs);

    bool Empty() const { return points_ == nullptr; }
    size_t Count() const;
    const LatLng& Front() const { return (*points_)[static_cast<size_t>(first_.first)]; }
    // The shared list itself when the runs take all of it, else null.
    const std::vector<LatLng>* Whole() const;
    // Copies of the points, in order.
    void AppendTo(std::vector<LatLng>& out) const;
    void Reset();

private:
    std::shared_ptr<const std::vector<LatLng>> points_;
    // Most maps take a single run of the route: it is held in place, any
    // further ones in the list.
    ShapeRun first_{0, 0};
    std::vector<ShapeRun> more_;
};

}  // namespace hodomex

/*
 * Keeps clamped index ranges into a shared point list and expands them to points on demand. The
 * list pointer is set only when at least one run survives, so a non-null pointer means that the
 * first run is a real one; Front relies on this and does not test it.
 */
#include "maps/shared_shape.h"

#include <utility>

namespace hodomex {

void SharedShape::Assign(const std::shared_ptr<const std::vector<LatLng>>& points, const std::vector<ShapeRun>& runs) {
    Reset();
    if (!points) return;
    const int size = static_cast<int>(points->size());
    bool any = false;
    for (const ShapeRun& run : runs) {
        // With 10 points, {8, 40} becomes {8, 10}, while {12, 15} becomes {12, 10} and is dropped
        // by the next test.
        const ShapeRun kept{run.first < 0 ? 0 : run.first, run.end > size ? size : run.end};
        if (kept.first >= kept.end) continue;
        if (!any) {
            first_ = kept;
            any = true;
        } else {
            // At most runs.size() - 1 runs can follow the first, so one allocation is enough.
            if (more_.empty()) more_.reserve(runs.size() - 1);
            more_.push_back(kept);
        }
    }
    if (any) points_ = points;
}

void SharedShape::Reset() {
    points_.reset();
    first_ = {0, 0};
    more_.clear();
}

size_t SharedShape::Count() const {
    if (!points_) return 0;
    size_t count = static_cast<size_t>(first_.end - first_.first);
    for (const ShapeRun& run : more_) count += static_cast<size_t>(run.end - run.first);
    return count;
}

const std::vector<LatLng>* SharedShape::Whole() const {
    if (!points_ || !more_.empty() || first_.first != 0 || static_cast<size_t>(first_.end) != points_->size()) {
        return nullptr;
    }
    return points_.get();
}

void SharedShape::AppendTo(std::vector<LatLng>& out) const {
    if (!points_) return;
    out.reserve(out.size() + Count());
    const auto append = [&](const ShapeRun& run) {
        out.insert(out.end(), points_->begin() + run.first, points_->begin() + run.end);
    };
    append(first_);
    for (const ShapeRun& run : more_) append(run);
}

}  // namespace hodomex

/*
 * Collects the places, icons and shape points of one map and joins them into the map and link
 * request texts, leaving the entry formats to virtual writers. A shape is held in up to three
 * forms: points of its own, runs shared with other requests, and a finder that has not run yet.
 * The adders and readers settle these in a fixed order, finder to shared runs to own points, so
 * points stay in the order they were added. Icons likewise wait as marks until they are read.
 * Const readers do this work on mutable members, so even reading changes the object.
 */
#include "maps/map_request.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "protocol/lat_lng_array.h"

namespace hodomex {

CKXMapRequest::CKXMapRequest(int32_t clientId, int32_t width, int32_t height, const LatLng& centre, int32_t zoom)
    : clientId(clientId), centre(centre), width(width), height(height), zoom(zoom) {
    // The registry now holds a pointer to an object whose derived part is not built yet. The entry
    // writers are pure virtual here, so nothing may build texts through the registry until the
    // derived constructor has finished.
    RegisterMapRequest(this);
}

CKXMapRequest::~CKXMapRequest() { UnregisterMapRequest(this); }

void CKXMapRequest::AddPOIs(const std::vector<Place*>& places) {
    pois_.insert(pois_.end(), places.begin(), places.end());
}

void CKXMapRequest::AddPOI(Place* place) {
    if (place) pois_.push_back(place);
}

Place* CKXMapRequest::FirstPOI() {
    poiCursor_ = 0;
    return pois_.empty() ? nullptr : pois_.front();
}

// The cursor stops at the list size, so calls past the end keep answering null. With three places,
// FirstPOI gives index 0, then NextPOI gives 1, 2, null, null.
Place* CKXMapRequest::NextPOI() {
    if (poiCursor_ < pois_.size()) ++poiCursor_;
    return poiCursor_ < pois_.size() ? pois_[poiCursor_] : nullptr;
}

void CKXMapRequest::SortPOIsByDistance() {
    // One place or none is in order already.
    if (pois_.size() < 2) return;
    // Must precede the emptiness test: a shape still deferred would look like no shape, and the
    // places would stay unsorted.
    TakeDeferredShape();
    if (shapePoints_.empty() && sharedShape_.Empty()) return;
    // The first point without copying the shared runs.
    const LatLng& start = shapePoints_.empty() ? sharedShape_.Front() : shapePoints_.front();
    // Each distance is worked out once, and indices are sorted instead of places. Distances 5, 2,
    // 5 give the order 1, 0, 2; null places get infinity and so go last.
    std::vector<double> distance(pois_.size());
    for (size_t i = 0; i < pois_.size(); ++i) {
        distance[i] = pois_[i] ? start.Distance(pois_[i]->position) : std::numeric_limits<double>::infinity();
    }
    // A stable order by distance is the insertion order: each place goes
    // before the first placed one that is strictly farther.
    std::vector<size_t> order(pois_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance[a] < distance[b]; });
    std::vector<Place*> sorted;
    sorted.reserve(pois_.size());
    for (const size_t i : order) sorted.push_back(pois_[i]);
    pois_ = std::move(sorted);
}

void CKXMapRequest::AddShapePoints(const std::vector<LatLng>& points) {
    CopySharedShape();
    shapePoints_.insert(shapePoints_.end(), points.begin(), points.end());
}

void CKXMapRequest::AddShapePoints(std::vector<LatLng>&& points) {
    // Settled before the test below: with shared runs still pending, the own list could be empty
    // and the new points would land in front of older ones.
    CopySharedShape();
    if (shapePoints_.empty()) {
        shapePoints_ = std::move(points);
        return;
    }
    shapePoints_.insert(shapePoints_.end(), points.begin(), points.end());
}

void CKXMapRequest::AddShapePoints(const std::vector<const LatLng*>& points) {
    CopySharedShape();
    for (const LatLng* point : points) {
        if (point) shapePoints_.push_back(*point);
    }
}

void CKXMapRequest::AddShapePoints(const CZLLatLngArray& points) {
    CopySharedShape();
    shapePoints_.reserve(shapePoints_.size() + static_cast<size_t>(points.Count()));
    for (int i = 0; i < points.Count(); ++i) shapePoints_.push_back(points.GetPosition(i));
}

// Sharing works only while the request holds no points, since own points come before the shared
// runs. Otherwise the runs held are copied first and the new ones are appended through a
// temporary.
void CKXMapRequest::AddSharedShapePoints(const std::shared_ptr<const std::vector<LatLng>>& points,
                                         const std::vector<ShapeRun>& runs) {
    TakeDeferredShape();
    if (shapePoints_.empty() && sharedShape_.Empty()) {
        sharedShape_.Assign(points, runs);
        return;
    }
    CopySharedShape();
    SharedShape(points, runs).AppendTo(shapePoints_);
}

void CKXMapRequest::AddDeferredShapePoints(const std::shared_ptr<const std::vector<LatLng>>& points,
                                           ShapeRunFinder findRuns) {
    TakeDeferredShape();
    if (!shapePoints_.empty() || !sharedShape_.Empty()) {
        std::vector<ShapeRun> runs;
        findRuns(runs);
        AddSharedShapePoints(points, runs);
        return;
    }
    // The finder may run much later, from a const read, so whatever it refers to must still be
    // alive then.
    deferredRuns_ = std::move(findRuns);
    deferredPoints_ = points;
}

void CKXMapRequest::TakeDeferredShape() const {
    if (!deferredRuns_) return;
    // Moved out first: the shape is found once.
    const ShapeRunFinder findRuns = std::move(deferredRuns_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // at the top relies on that.
    deferredRuns_ = nullptr;
    std::vector<ShapeRun> runs;
    findRuns(runs);
    // Nothing else was added while the runs were deferred.
    sharedShape_.Assign(deferredPoints_, runs);
    deferredPoints_.reset();
}

// The result refers either to the shared list or to the request's own, so do not keep it across a
// later call that adds points.
const std::vector<LatLng>& CKXMapRequest::GetShapePoints() const {
    TakeDeferredShape();
    if (shapePoints_.empty()) {
        // A shape of the whole shared list is read where it is.
        if (const std::vector<LatLng>* whole = sharedShape_.Whole()) return *whole;
    }
    CopySharedShape();
    return shapePoints_;
}

void CKXMapRequest::CopySharedShape() const {
    TakeDeferredShape();
    if (sharedShape_.Empty()) return;
    sharedShape_.AppendTo(shapePoints_);
    // Without this the next read would append the same runs again.
    sharedShape_.Reset();
}

void CKXMapRequest::AddIcon(std::unique_ptr<Place> place) {
    if (!place) return;
    // Earlier marks become places first, which keeps the icons in the order they were added.
    MakeMarkedIcons();
    place->var3 = kIconMarker;
    // Most maps have two icons (the ends, or a maneuver's start and end).
    if (icons_.capacity() == 0) icons_.reserve(2);
    icons_.push_back(std::move(place));
}

void CKXMapRequest::AddIconAt(const LatLng& position, int32_t iconId) {
    // A third mark turns the first two into places, which sets the count to 0, and then takes slot
    // 0.
    if (markedIconCount_ == kMarkedIcons) MakeMarkedIcons();
    IconMark& mark = markedIcons_[markedIconCount_++];
    mark.position = position;
    mark.iconId = iconId;
}

const std::vector<std::unique_ptr<Place>>& CKXMapRequest::Icons() const {
    MakeMarkedIcons();
    return icons_;
}

void CKXMapRequest::MakeMarkedIcons() const {
    if (markedIconCount_ == 0) return;
    icons_.reserve(icons_.size() + markedIconCount_);
    for (size_t i = 0; i < markedIconCount_; ++i) {
        auto place = std::make_unique<Place>();
        place->position = markedIcons_[i].position;
        place->iconId = markedIcons_[i].iconId;
        place->var3 = kIconMarker;
        icons_.push_back(std::move(place));
    }
    markedIconCount_ = 0;
}

String CKXMapRequest::BuildMapRequest() const {
    String text;
    // The map text carries the zoom less one, so zoom 5 is written as 4; the link text writes 5.
    WriteMapEntry(centre, width, height, zoom - 1, quality, text);
    WritePOIEntries(PoiPointers(), text, poiIconOverride);
    WritePOIEntries(IconPointers(), text, 0);
    WriteOptions(text);
    // With a shape text set, GetShapePoints is not called, so a deferred shape stays unresolved.
    if (shapeText.IsEmpty()) {
        WriteShapePoints(GetShapePoints(), text, 0);
    } else {
        text += shapeText;
    }
    text += extraText;
    WriteClientId(clientId, text);
    return text;
}

String CKXMapRequest::BuildLinkRequest() const {
    String text;
    WriteMapEntry(centre, width, height, zoom, quality, text);
    // The link POI text stands in for both the place and the icon entries.
    if (linkPOIText.IsEmpty()) {
        WriteLinkPOIEntries(PoiPointers(), text);
        WriteLinkPOIEntries(IconPointers(), text);
    } else {
        text += linkPOIText;
    }
    if (shapeText.IsEmpty()) {
        WriteShapePoints(GetShapePoints(), text, 1);
    } else {
        text += shapeText;
    }
    text += extraText;
    return text;
}

void CKXMapRequest::OnRequestBuilt(const String&) {}

void CKXMapRequest::MakeMapUrl(String& text) const { text = GetMapUrlSettings().mapGenPath + "?" + text; }

std::vector<const Place*> CKXMapRequest::PoiPointers() const { return {pois_.begin(), pois_.end()}; }

std::vector<const Place*> CKXMapRequest::IconPointers() const {
    MakeMarkedIcons();
    std::vector<const Place*> icons;
    icons.reserve(icons_.size());
    for (const auto& icon : icons_) icons.push_back(icon.get());
    return icons;
}

}  // namespace hodomex

#include "trip/trip_maps.h"

#include <limits>
#include <optional>

#include "base/configured_program.h"
#include "base/html_escape.h"
#include "base/log.h"
#include "map_geometry/map_geometry.h"
#include "maps/map_key_client.h"
#include "maps/map_url_settings.h"
#include "services/enterprise_exception.h"

namespace hodomex {

namespace {

// The origin and destination maps clip their POIs as if zoom 10 were 9.
constexpr int kEndMapPOIZoomLimit = 9;

// A copy of the place part of a result location.
std::unique_ptr<Place> PlaceCopy(const TrekLocation& location) {
    // The cast keeps only the Place part, so later changes to the location do not reach the copy.
    return std::make_unique<Place>(static_cast<const Place&>(location));
}

// A zoom of -1 means the map's own. Another value changes only the extent of the area, while
// centre and pixel size stay those of the map.
MapArea AreaOf(const CKXMapRequest& map, int zoom) {
    return MapArea(map.centre, map.width, map.height, zoom == -1 ? map.zoom : zoom);
}

}  // namespace

// The configuration is held by reference and read again by later calls, so it must outlive this
// object. The settings are copied.
TripMaps::TripMaps(const ConfiguredProgram& config, const TripMapSettings& settings)
    : config_(config), settings_(settings) {}

// The points first, then the index of them.
TripMaps::IndexedRoute::IndexedRoute(const std::vector<LatLng>& routePoints)
    : points(std::make_shared<const std::vector<LatLng>>(routePoints)), index(*points) {}

std::unique_ptr<CKXMapGenRequest> TripMaps::NewMap(int32_t width, int32_t height, const LatLng& centre,
                                                   int zoom) const {
    return std::make_unique<CKXMapGenRequest>(settings_.clientId, width, height, centre, zoom);
}

CKXMapGenRequest* TripMaps::ManeuverMap(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= maneuverMaps_.size()) return nullptr;
    return maneuverMaps_[static_cast<size_t>(index)];
}

void TripMaps::LayOutManeuverMaps(const TripState& trip, const RequestFlags& flags) {
    maneuverMaps_.clear();
    maneuverMapRoom_.reset();
    maneuverShapes_.clear();
    if (flags.routeStatus != kRouteSuccess || trip.dataSet == "Voyager") return;
    const auto maneuvers = static_cast<size_t>(trip.maneuvers.Count());
    size_t points = 0;
    for (const CZLManeuver& maneuver : trip.maneuvers) points += static_cast<size_t>(maneuver.GetShape().Count());
    maneuverMapRoom_ = std::make_unique<std::optional<CKXMapGenRequest>[]>(maneuvers);
    maneuverMaps_.reserve(maneuvers);
    maneuverShapes_.reserve(maneuvers);
    // The route's shape points are the maneuvers' in order; a list that is
    // not (one of another route) is not relied on.
    std::vector<LatLng> ownPoints;
    const bool collect = trip.routeShapePoints.size() != points;
    if (collect) ownPoints.reserve(points);
    const std::vector<LatLng>& shapePoints = collect ? ownPoints : trip.routeShapePoints;

    // n counts the maneuvers of a leg from 1; a list that CollectManeuvers
    // did not divide into legs is one leg.
    const std::vector<TripState::LegTotals>& legs = trip.legTotals;
    size_t leg = 0;
    int32_t index = 0;
    size_t routed = 0;  // points of the maneuvers so far
    for (const CZLManeuver& maneuver : trip.maneuvers) {
        while (leg < legs.size() && index >= legs[leg].firstManeuver + legs[leg].maneuverCount) ++leg;
        const bool inLeg = leg < legs.size() && index >= legs[leg].firstManeuver;
        const int32_t n = index - (inLeg ? legs[leg].firstManeuver : 0) + 1;
        const int32_t legManeuvers = inLeg ? legs[leg].maneuverCount : trip.maneuvers.Count();
        // Leg k runs from the origin or stop k-1 to stop k or the destination.
        const int legNumber = inLeg ? static_cast<int>(leg) : 0;
        const int lastLeg = legs.empty() ? 0 : static_cast<int>(legs.size()) - 1;
        const int32_t legStartIcon = legNumber == 0 ? settings_.originIcon : kFirstStopIcon + legNumber;
        const int32_t legEndIcon = legNumber == lastLeg ? settings_.destinationIcon : kFirstStopIcon + legNumber + 1;
        ++index;
        const CZLLatLngArray& shape = maneuver.GetShape();
        const size_t first = routed;
        const auto count = static_cast<size_t>(shape.Count());
        if (collect) shape.AppendPositionsTo(ownPoints);
        routed += count;
        maneuverShapes_.emplace_back(first, count);
        // A maneuver without shape points keeps its map, at the point
        // where the route stands.
        const LatLng start = count > 0 ? shapePoints[first] : first == 0 ? LatLng() : shapePoints[first - 1];
        const LatLng end = count > 0 ? shapePoints[routed - 1] : start;

        CKXMapGenRequest* map = &maneuverMapRoom_[maneuverMaps_.size()].emplace(
            settings_.clientId, settings_.placeWidth, settings_.placeHeight, start, kManeuverMapZoom);
        // Maneuver maps are only shown in turn-by-turn display.
        if (flags.displayMode != 2) map->wantMap = false;
        // The leg's first start and last end are its origin and destination.
        const int32_t startIcon = kFirstManeuverIcon + n % 100;
        map->AddIconAt(start, n == 1 ? legStartIcon : startIcon);
        map->AddIconAt(end, n == legManeuvers ? legEndIcon : startIcon + 1);
        map->quality = flags.mapStyle;
        maneuverMaps_.push_back(map);
    }
}

void TripMaps::BuildAll(TripState& trip, const RequestFlags& flags) {
    LayOutManeuverMaps(trip, flags);
    if (trip.hasResult) {
        // In trip order: the origin, the stops, the destination.
        TrekLocationList& locations = trip.trek.GetLocations();
        const int last = locations.Count() - 1;
        for (int i = 0; i <= last; ++i) {
            locations.At(i)->iconId = i == 0 ? settings_.originIcon
                                      : i == last ? settings_.destinationIcon
                                                  : kFirstStopIcon + i;
        }
    }
    // Every map clips the same route: its points are indexed once, and the
    // index lives as long as a maneuver map may still clip its shape.
    const auto route = std::make_shared<const IndexedRoute>(trip.routeShapePoints);
    BuildOverviewMap(trip, flags, *route);
    if (flags.displayMode == 1) {
        BuildEndMap(trip, flags, 0, origin_, *route);
        BuildEndMap(trip, flags, 1, destination_, *route);
        for (int stop = 0; stop < trip.StopCount(); ++stop) BuildStopMap(trip, flags, stop, *route);
    }
    SetUpClickThrough(trip);
    AttachToManeuverMaps(trip, route);
}

void TripMaps::AddEndIcons(const TripState& trip, CKXMapRequest& map) const {
    map.AddIcon(PlaceCopy(*trip.ResultLocation(0)));
    map.AddIcon(PlaceCopy(*trip.ResultLocation(1)));
    for (int stop = 0; stop < trip.StopCount(); ++stop) {
        if (const TrekLocation* location = trip.ResultLocation(kFirstStopPoint + stop)) {
            map.AddIcon(PlaceCopy(*location));
        }
    }
}

CKXMapGenRequest* TripMaps::StopMap(int stop) const {
    if (stop < 0 || static_cast<size_t>(stop) >= stopMaps_.size()) return nullptr;
    return stopMaps_[static_cast<size_t>(stop)].get();
}

void TripMaps::BuildStopMap(const TripState& trip, const RequestFlags& flags, int stop, const IndexedRoute& route) {
    if (stopMaps_.size() <= static_cast<size_t>(stop)) stopMaps_.resize(static_cast<size_t>(stop) + 1);
    std::unique_ptr<CKXMapGenRequest>& map = stopMaps_[static_cast<size_t>(stop)];
    const TrekLocation* location = trip.ResultLocation(kFirstStopPoint + stop);
    if (map || !location || !trip.ResultLocation(0) || !trip.ResultLocation(1)) return;

    BestFitBox box(settings_.placeWidth, settings_.placeHeight);
    box.AddPosition(location->position);
    // Where the leg to the stop arrives: the last point of its last maneuver.
    if (static_cast<size_t>(stop) < trip.legTotals.size()) {
        const TripState::LegTotals& leg = trip.legTotals[static_cast<size_t>(stop)];
        const CZLManeuver* last = trip.maneuvers.At(leg.firstManeuver + leg.maneuverCount - 1);
        if (last && last->GetShape().Count() > 0) box.AddPosition(last->GetShape().GetPosition(last->GetShape().Count() - 1));
    }
    const int zoom = box.BestZoom();
    map = NewMap(settings_.placeWidth, settings_.placeHeight, box.Centre(), zoom);
    AddEndIcons(trip, *map);
    AddPOIsToMap(routePOIs_, *map, true, zoom == kMostDetailedZoom ? kEndMapPOIZoomLimit : zoom);
    std::vector<RoutePointIndex::Run> runs;
    ShareShapePointsInArea(route, *map, AreaOf(*map, -1), runs);
    map->quality = flags.mapStyle;
}

CKXMapGenRequest* TripMaps::BuildOverviewMap(const TripState& trip, const RequestFlags& flags,
                                             const IndexedRoute& route) {
    if (overview_) return overview_.get();
    const TrekLocation* origin = trip.ResultLocation(0);
    const TrekLocation* destination = trip.ResultLocation(1);
    // Nothing has been stored yet, so a later call can still build the map once the locations are
    // there.
    if (!origin || !destination) return nullptr;

    BestFitBox box(settings_.bestFitWidth, settings_.bestFitHeight);
    box.AddPosition(origin->position);
    box.AddPosition(destination->position);
    // The route's extremes are known from its index when every point is in
    // range, and then equal those that adding each point gives.
    RoutePointIndex::Bounds extent{};
    if (route.index.ScaledBounds(extent)) {
        box.AddExtent(extent.southLatitude, extent.northLatitude, extent.westLongitude, extent.eastLongitude);
    } else {
        for (const LatLng& point : trip.routeShapePoints) box.AddPosition(point);
    }
    // POIs widen the fit before centre and zoom are chosen, so a distant one makes the whole
    // overview less detailed. Null entries are skipped.
    for (const Place* poi : routePOIs_) {
        if (poi) box.AddPosition(poi->position);
    }
    overview_ = NewMap(settings_.bestFitWidth, settings_.bestFitHeight, box.Centre(), box.BestZoom());
    AddEndIcons(trip, *overview_);
    AddPOIsToMap(routePOIs_, *overview_, true, -1);
    std::vector<RoutePointIndex::Run> runs;
    // The clipping area is that of the finished map, so it can be computed only after centre and
    // zoom are fixed.
    ShareShapePointsInArea(route, *overview_, AreaOf(*overview_, -1), runs);
    overview_->quality = flags.mapStyle;
    return overview_.get();
}

// The map around one end: the end itself and the route's point next to it.
CKXMapGenRequest* TripMaps::BuildEndMap(const TripState& trip, const RequestFlags& flags, int end,
                                        std::unique_ptr<CKXMapGenRequest>& map, const IndexedRoute& route) {
    // `map` refers to the member that owns the result, so the assignment below both stores the map
    // and marks it as built.
    if (map) return map.get();
    if (!trip.ResultLocation(0) || !trip.ResultLocation(1)) return nullptr;

    BestFitBox box(settings_.placeWidth, settings_.placeHeight);
    box.AddPosition(trip.ResultLocation(end)->position);
    const std::vector<LatLng>& shape = trip.routeShapePoints;
    // The route may start or stop a little away from the located end. Including its first or last
    // point keeps both on the map; an empty route leaves the end alone in the box.
    if (!shape.empty()) box.AddPosition(end == 0 ? shape.front() : shape.back());

    const int zoom = box.BestZoom();
    map = NewMap(settings_.placeWidth, settings_.placeHeight, box.Centre(), zoom);
    AddEndIcons(trip, *map);
    // A lower zoom covers more ground, so at the most detailed level POIs are taken from a wider
    // area than the map shows. Shape points below are clipped to the map's real zoom.
    AddPOIsToMap(routePOIs_, *map, true, zoom == kMostDetailedZoom ? kEndMapPOIZoomLimit : zoom);
    std::vector<RoutePointIndex::Run> runs;
    ShareShapePointsInArea(route, *map, AreaOf(*map, -1), runs);
    map->quality = flags.mapStyle;
    return map.get();
}

// Reads the options on every call; AttachToManeuverMaps reads them once and uses the overload for
// all its maps.
void TripMaps::AddPOIsToMap(const std::vector<Place*>& pois, CKXMapGenRequest& map, bool clip, int zoom) const {
    AddPOIsToMap(pois, map, clip, zoom, ReadPoiMapOptions());
}

TripMaps::PoiMapOptions TripMaps::ReadPoiMapOptions() const {
    PoiMapOptions options;
    options.hasOverrideThreshold =
        config_.GetInt("POIOverrideIconZoomThreshold", options.overrideThreshold, "POIS");
    // The icon is read only when a threshold is configured. If the setting is absent, the default
    // icon stays in place.
    if (options.hasOverrideThreshold) config_.GetInt("POIOverrideIcon", options.overrideIcon, "POIS");
    options.hasNumberThreshold = config_.GetInt("POINumberZoomThreshold", options.numberThreshold, "POIS");
    return options;
}

void TripMaps::AddPOIsToMap(const std::vector<Place*>& pois, CKXMapGenRequest& map, bool clip, int zoom,
                            const PoiMapOptions& options) const {
    // Not one conditional expression: its result would be a copy of `pois`.
    if (clip) {
        map.AddPOIs(PlacesInArea(pois, AreaOf(map, zoom)));
    } else {
        map.AddPOIs(pois);
    }

    // The map's own zoom decides, not the `zoom` used for clipping. With a threshold of 5, maps at
    // zoom 5 and 4 get the override icon and a map at zoom 6 does not.
    if (options.hasOverrideThreshold && map.zoom <= options.overrideThreshold) {
        map.poiIconOverride = options.overrideIcon;
    }
    // Markers carry the numbers the page lists, except on maps at or below
    // the numbering threshold.
    if (options.hasNumberThreshold && map.zoom <= options.numberThreshold) map.numberPOIs = false;
}

void TripMaps::AddShapePointsToMap(const std::vector<LatLng>& points, CKXMapRequest& map, bool clip, int zoom) {
    if (!clip) {
        map.AddShapePoints(points);
        return;
    }
    std::vector<RoutePointIndex::Run> runs;
    ShareShapePointsInArea(IndexedRoute(points), map, AreaOf(map, zoom), runs);
}

void TripMaps::ShareShapePointsInArea(const IndexedRoute& route, CKXMapRequest& map, const MapArea& area,
                                      std::vector<RoutePointIndex::Run>& runs) {
    route.index.ClippedRuns(area, runs);
    map.AddSharedShapePoints(route.points, runs);
}

bool TripMaps::ClickThroughEnabled() const {
    String enabled;
    config_.GetString("EnableClickThru", enabled, "PARSER");
    return enabled == "yes" || enabled == "1";
}

void TripMaps::SetUpClickThrough(const TripState& trip) {
    if (!ClickThroughEnabled()) return;
    // The overview's size is the default, and each setting replaces its own value only, so one may
    // be configured without the other.
    int32_t width = settings_.bestFitWidth;
    int32_t height = settings_.bestFitHeight;
    config_.GetInt("ClickThruWidth", width, "PARSER");
    config_.GetInt("ClickThruHeight", height, "PARSER");

    // Pairs each map with the member that owns its link map. A null map gets no link, as with the
    // end maps outside display mode 1.
    const std::pair<CKXMapGenRequest*, std::unique_ptr<CKXMapGenRequest>*> pairs[] = {
        {overview_.get(), &overviewLink_}, {origin_.get(), &originLink_}, {destination_.get(), &destinationLink_}};
    std::vector<CKXMapGenRequest*> links;
    for (const auto& [map, link] : pairs) {
        if (!map) continue;
        *link = NewMap(width, height, map->centre, map->zoom);
        (*link)->wantMap = false;
        (*link)->wantLink = true;
        links.push_back(link->get());
    }
    // Every map needs both result locations, so they are there.
    if (links.empty()) return;

    const Place origin = *trip.ResultLocation(0);
    const Place destination = *trip.ResultLocation(1);
    String poiText;
    // The texts are the same for all links, so the first one writes them and the loop at the end
    // gives every link a copy.
    links.front()->WriteLinkPOIEntries({&origin, &destination}, poiText);
    String shapeText;
    links.front()->WriteShapePoints(trip.routeShapePoints, shapeText, 1);

    // The interactive map has its own key client, set from URL_REGISTER.
    MapUrlSettings urls;
    config_.GetInt("MaxUrlLength", urls.maxUrlLength, "URL_REGISTER");
    config_.GetString("ServerIPName", urls.keyServerHost, "URL_REGISTER");
    config_.GetInt("ServerPort", urls.keyServerPort, "URL_REGISTER");
    CKXMapKeyClient keys;
    keys.Configure(urls);
    try {
        // The order of the two calls fixes the result indexes below: 0 is the POI text, 1 the
        // shape text. A text for which no key came back stays as written.
        keys.AddRequest(poiText);
        keys.AddRequest(shapeText);
        keys.RunExchange();
        if (keys.IsKey(0)) poiText = "BorvelPOIKey:" + keys.ResultAt(0) + ";";
        if (keys.IsKey(1)) shapeText = "ShapePtsKey:" + keys.ResultAt(1) + ";";
    } catch (const CKXEnterpriseException& e) {
        // If the exchange throws, neither text has been replaced yet, so the links carry both in
        // full.
        LogError("%s", e.Message().c_str());
    }

    // The display types are appended after the exchange, because a returned key replaces the whole
    // POI text and would drop them. A type "Dining" with value 3 adds "KXDisplayType:Dining,3;".
    for (const MapDisplayType& type : displayTypes_) {
        poiText += String().Format("KXDisplayType:%s,%d;", type.name.c_str(), static_cast<int>(type.value));
    }
    for (CKXMapGenRequest* link : links) {
        link->linkPOIText = poiText;
        link->shapeText = shapeText;
    }
}

int TripMaps::NearestManeuver(const Place& poi, const std::vector<LatLng>& shapePoints) const {
    // Stays -1 when no maneuver has a point to measure.
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t m = 0; m < maneuverShapes_.size(); ++m) {
        const auto [first, count] = maneuverShapes_[m];
        // The second bound keeps recorded ranges within a list that is shorter than the one they
        // were made for.
        for (size_t i = first; i < first + count && i < shapePoints.size(); ++i) {
            const double distance = poi.position.Distance(shapePoints[i]);
            // On equal distances the earlier maneuver wins.
            if (distance < best) {
                best = distance;
                nearest = static_cast<int>(m);
            }
        }
    }
    return nearest;
}

void TripMaps::AttachToManeuverMaps(const TripState& trip, const std::shared_ptr<const IndexedRoute>& route) {
    if (maneuverMaps_.empty()) return;
    std::vector<bool> taken(routePOIs_.size(), false);
    std::vector<MapPoint> poiForms(routePOIs_.size());
    for (size_t i = 0; i < routePOIs_.size(); ++i) {
        if (routePOIs_[i]) poiForms[i] = NumberForm(routePOIs_[i]->position);
    }
    const PoiMapOptions options = ReadPoiMapOptions();
    // The maps that are not drawn keep their areas here, beside the route:
    // the points they share own both, so that each finder holds two plain
    // pointers and needs no room of its own (the areas are reserved whole,
    // so none moves).
    const auto clips = std::make_shared<DeferredClips>();
    clips->route = route;
    clips->areas.reserve(maneuverMaps_.size());
    const std::shared_ptr<const std::vector<LatLng>> clippedPoints(clips, route->points.get());
    // Scratch lists that every map reuses.
    std::vector<Place*> inside;
    std::vector<RoutePointIndex::Run> runs;
    // The maneuver maps are of one size and zoom: their windows' sizes are
    // worked out once.
    std::optional<WindowSize> size;
    for (CKXMapGenRequest* map : maneuverMaps_) {
        const int32_t scale = ZoomScale(map->zoom);
        if (!size || !size->Is(map->width, map->height, scale)) size.emplace(map->width, map->height, scale);
        const MapArea& area = clips->areas.emplace_back(map->centre, *size);
        inside.clear();
        for (size_t i = 0; i < routePOIs_.size(); ++i) {
            if (routePOIs_[i] && area.Contains(poiForms[i])) {
                taken[i] = true;
                inside.push_back(routePOIs_[i]);
            }
        }
        AddPOIsToMap(inside, *map, false, -1, options);
        // A map that is to be drawn takes its shape now; the others (all but
        // in turn-by-turn display) clip theirs only if it is read.
        if (map->wantMap || map->wantLink) {
            ShareShapePointsInArea(*route, *map, area, runs);
        } else {
            map->AddDeferredShapePoints(clippedPoints, [index = &route->index, clip = &area](
                                                           std::vector<RoutePointIndex::Run>& found) {
                index->ClippedRuns(*clip, found);
            });
        }
    }
    // A POI that no map's area holds is drawn on the map of the maneuver
    // that the directions list it under, or else of the maneuver with the
    // shape point nearest to it.
    for (size_t i = 0; i < routePOIs_.size(); ++i) {
        if (taken[i] || !routePOIs_[i]) continue;
        int nearest = trip.maneuverPOIs.ManeuverOf(routePOIs_[i]);
        if (nearest < 0) nearest = NearestManeuver(*routePOIs_[i], trip.routeShapePoints);
        if (CKXMapGenRequest* map = ManeuverMap(nearest)) map->AddPOI(routePOIs_[i]);
    }
    for (CKXMapGenRequest* map : maneuverMaps_) map->SortPOIsByDistance();
}

void TripMaps::GenerateMaps(bool separately) {
    ConfigureMapUrls(config_);
    try {
        if (!separately) {
            CKXMapRequest::FetchAllMapKeys();
            return;
        }
        for (CKXMapGenRequest* map : {overview_.get(), overviewLink_.get(), origin_.get(), originLink_.get(),
                                      destination_.get(), destinationLink_.get()}) {
            if (map) map->FetchMapKeys();
        }
        for (const auto& map : stopMaps_) {
            if (map) map->FetchMapKeys();
        }
        for (CKXMapGenRequest* map : maneuverMaps_) map->FetchMapKeys();
    } catch (const CKXEnterpriseException& e) {
        // The page is still written; maps not yet fetched have no URL.
        LogError("%s", e.Message().c_str());
    }
}

String TripMaps::ClickThroughField(const CKXMapRequest* link) const {
    // Checked before the null test, so the page gets the comment even though no link map exists
    // when click-through is off.
    if (!ClickThroughEnabled()) return kClickThroughDisabledComment;
    if (!link) return String();
    // The key is placed inside a quoted attribute, so it is escaped for HTML.
    return "<INPUT TYPE=\"HIDDEN\" NAME=\"KXMapGenRequest\" VALUE=\"" + EscapeHtml(link->linkKey) + "\">";
}

String MapImageTag(const CKXMapRequest* map, int32_t width, int32_t height) {
    if (!map) return String();
    // The tag names the height first although the parameters take the width first; the arguments
    // are swapped to match.
    return "<IMG SRC = \"" + map->mapUrl + "\"" +
           String().Format(" HEIGHT=%d WIDTH=%d>", static_cast<int>(height), static_cast<int>(width));
}

}  // namespace hodomex

// TripMaps: the maps of a successful trip page, owned by the application
// object for the request. It composes one map request per map and, once all
// are built, has their image URLs and link keys fetched.
//
//   overview      the whole route, BestFitWidth x BestFitHeight
//   origin        around the origin, PlaceWidth x PlaceHeight (display mode 1)
//   destination   around the destination, the same size (display mode 1)
//   link maps     one per map above when click-through is on, with the
//                 ClickThruWidth x ClickThruHeight size, wanting only a link key
//   stop maps     around each stop on the way, the same size (display mode 1)
//   maneuver maps one per maneuver, PlaceWidth x PlaceHeight at zoom 8,
//                 fetched only in turn-by-turn display (mode 2)
//
// Maneuver n of a leg (from 1) has the icons 600 + (n mod 100) at its start
// and the next id at its end; the leg's first start and last end carry the
// icons of the origin, the stops and the destination instead. Every map but
// the maneuver maps draws the origin, the stops (numbered) and the
// destination. Every map's quality is the request's map style. A request
// lays out all its maps in one BuildAll, once the trip is planned (its
// maneuvers collected) and its route POIs found, then has them fetched with
// GenerateMaps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/lat_lng.h"
#include "base/place.h"
#include "base/request_flags.h"
#include "base/text_string.h"
#include "map_geometry/map_geometry.h"
#include "maps/map_gen_request.h"
#include "maps/number_form.h"
#include "trip/route_point_index.h"
#include "trip/trip_state.h"

namespace hodomex {

class ConfiguredProgram;

// The configured sizes (each already clamped to 1..640), icons and client
// number of the maps.
struct TripMapSettings {
    int32_t bestFitWidth = 1;
    int32_t bestFitHeight = 1;
    int32_t placeWidth = 1;
    int32_t placeHeight = 1;
    int32_t originIcon = 0;
    int32_t destinationIcon = 0;
    int32_t clientId = 0;
};

// The display type of a selected "GGAX" route POI category, carried to the
// interactive map in the click-through POI text.
struct MapDisplayType {
    String name;
    int32_t value = 0;
};

inline constexpr int kManeuverMapZoom = 8;
inline constexpr int kFirstManeuverIcon = 600;
// Stop k of the trip (from 0) is drawn with the icon kFirstStopIcon + k + 1,
// which the map server numbers k + 1.
inline constexpr int kFirstStopIcon = 800;
// The icon of every POI on maps at or below POIOverrideIconZoomThreshold,
// unless POIOverrideIcon names another.
inline constexpr int32_t kDefaultPOIOverrideIcon = 21;
inline constexpr const char* kClickThroughDisabledComment =
    "<!-- ClickThru is not enabled in the ini file.  Set EnableClickThru to 1 to use this functionality. -->";

class TripMaps {
public:
    TripMaps(const ConfiguredProgram& config, const TripMapSettings& settings);
    TripMaps(const TripMaps&) = delete;
    TripMaps& operator=(const TripMaps&) = delete;

    // The sizes, icons and client number, read with the configuration;
    // before any map is built.
    void Configure(const TripMapSettings& settings) { settings_ = settings; }
    // The POIs found along the route, not owned; the overview, origin,
    // destination and maneuver maps draw those inside their area.
    void SetRoutePOIs(std::vector<Place*> pois) { routePOIs_ = std::move(pois); }
    // Appended to the click-through POI text, in order.
    void SetDisplayTypes(std::vector<MapDisplayType> types) { displayTypes_ = std::move(types); }

    // Every map of the trip, in this order: one map per maneuver of the
    // planned trip (route status 0, data sets other than "Voyager"), the
    // result locations' icons, the overview map, in display mode 1 the
    // origin and destination maps (each null when the route result lacks a
    // location it needs), click-through, and last the maneuver maps' POIs
    // and shape points: each takes the route POIs inside its area, a POI
    // that none takes goes to the maneuver that lists it (trip.maneuverPOIs)
    // or else to the one whose shape points pass nearest, and every
    // maneuver map orders its POIs by distance.
    void BuildAll(TripState& trip, const RequestFlags& flags);

    // EnableClickThru (section PARSER) is "yes" or "1": BuildAll makes a
    // link map per existing map, with their common POI and shape texts
    // exchanged for keys through a key client of its own.
    bool ClickThroughEnabled() const;

    // Map URLs and link keys: each map in an exchange of its own (overview,
    // its link, origin, its link, destination, its link, then the maneuver
    // maps), or all live map requests in one. An HTTP failure is logged and
    // ends the fetching; the page is still written.
    void GenerateMaps(bool separately);

    // The POIs of `pois` (inside the area of `map` at `zoom`, -1 for the
    // map's own, when clipping), and the map's numbering and icon options of
    // section POIS.
    void AddPOIsToMap(const std::vector<Place*>& pois, CKXMapGenRequest& map, bool clip, int zoom) const;
    // All points, or with clipping those inside the area at `zoom` (-1 for
    // the map's own) and the neighbour of each run on either side, so the
    // route leaves the map at its edges. Every map of a trip clips its
    // shape this way.
    static void AddShapePointsToMap(const std::vector<LatLng>& points, CKXMapRequest& map, bool clip, int zoom);

    // The line of a "hidden_..._map" output item: the comment when
    // click-through is off, the hidden KXMapGenRequest field of the link map
    // when it exists, else nothing.
    String ClickThroughField(const CKXMapRequest* link) const;

    CKXMapGenRequest* Overview() const { return overview_.get(); }
    CKXMapGenRequest* OverviewLink() const { return overviewLink_.get(); }
    CKXMapGenRequest* Origin() const { return origin_.get(); }
    CKXMapGenRequest* OriginLink() const { return originLink_.get(); }
    CKXMapGenRequest* Destination() const { return destination_.get(); }
    // The map around stop k (from 0), or null.
    CKXMapGenRequest* StopMap(int stop) const;
    CKXMapGenRequest* DestinationLink() const { return destinationLink_.get(); }
    const std::vector<CKXMapGenRequest*>& ManeuverMaps() const { return maneuverMaps_; }
    // The n-th maneuver map (from 0), or null.
    CKXMapGenRequest* ManeuverMap(int index) const;
    const TripMapSettings& Settings() const { return settings_; }

private:
    // The route's shape points as one list that the maps share (a map holds
    // runs of it rather than copies), indexed once for all maps.
    struct IndexedRoute {
        explicit IndexedRoute(const std::vector<LatLng>& routePoints);
        std::shared_ptr<const std::vector<LatLng>> points;
        RoutePointIndex index;
    };
    // The areas of the maneuver maps whose shapes are clipped when first
    // read, and the route they clip.
    struct DeferredClips {
        std::shared_ptr<const IndexedRoute> route;
        std::vector<MapArea> areas;
    };
    // The runs of the route that the area takes, shared with the map;
    // `runs` is scratch.
    static void ShareShapePointsInArea(const IndexedRoute& route, CKXMapRequest& map, const MapArea& area,
                                       std::vector<RoutePointIndex::Run>& runs);

    // One map per maneuver of trip.maneuvers, leg by leg as trip.legTotals
    // divides them.
    void LayOutManeuverMaps(const TripState& trip, const RequestFlags& flags);
    // The builders, with the route's points indexed once for all maps.
    CKXMapGenRequest* BuildOverviewMap(const TripState& trip, const RequestFlags& flags, const IndexedRoute& route);
    CKXMapGenRequest* BuildEndMap(const TripState& trip, const RequestFlags& flags, int end,
                                  std::unique_ptr<CKXMapGenRequest>& map, const IndexedRoute& route);
    void SetUpClickThrough(const TripState& trip);
    // The maneuver maps' shapes are clipped from `route` when first read.
    void AttachToManeuverMaps(const TripState& trip, const std::shared_ptr<const IndexedRoute>& route);

    // The numbering and icon options of section POIS.
    struct PoiMapOptions {
        bool hasOverrideThreshold = false;
        int32_t overrideThreshold = 0;
        int32_t overrideIcon = kDefaultPOIOverrideIcon;
        bool hasNumberThreshold = false;
        int32_t numberThreshold = 0;
    };
    PoiMapOptions ReadPoiMapOptions() const;
    void AddPOIsToMap(const std::vector<Place*>& pois, CKXMapGenRequest& map, bool clip, int zoom,
                      const PoiMapOptions& options) const;

    // The map around stop k: the stop and the point where its leg arrives.
    void BuildStopMap(const TripState& trip, const RequestFlags& flags, int stop, const IndexedRoute& route);
    void AddEndIcons(const TripState& trip, CKXMapRequest& map) const;
    std::unique_ptr<CKXMapGenRequest> NewMap(int32_t width, int32_t height, const LatLng& centre, int zoom) const;
    int NearestManeuver(const Place& poi, const std::vector<LatLng>& shapePoints) const;

    const ConfiguredProgram& config_;
    TripMapSettings settings_;
    std::vector<Place*> routePOIs_;
    std::vector<MapDisplayType> displayTypes_;
    // Per maneuver map, the first of its points in the route shape point
    // list and their count.
    std::vector<std::pair<size_t, size_t>> maneuverShapes_;

    std::unique_ptr<CKXMapGenRequest> overview_;
    std::unique_ptr<CKXMapGenRequest> overviewLink_;
    std::unique_ptr<CKXMapGenRequest> origin_;
    std::unique_ptr<CKXMapGenRequest> originLink_;
    std::unique_ptr<CKXMapGenRequest> destination_;
    std::unique_ptr<CKXMapGenRequest> destinationLink_;
    std::vector<std::unique_ptr<CKXMapGenRequest>> stopMaps_;
    // The maneuver maps are made in one block, in place (a map registers
    // itself and so never moves), and listed in route order.
    std::unique_ptr<std::optional<CKXMapGenRequest>[]> maneuverMapRoom_;
    std::vector<CKXMapGenRequest*> maneuverMaps_;
};

// The image tag of a map for the page: "<IMG SRC = \"URL\" HEIGHT=h WIDTH=w>",
// or "" without a map.
String MapImageTag(const CKXMapRequest* map, int32_t width, int32_t height);

}  // namespace hodomex

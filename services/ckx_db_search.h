// CKXDbSearch: the spatial search of the map database server for GGAX POI
// categories: all places of the chosen display types within a radius of a
// list of points.
//
// It owns its own search client (configuration "CKXDbSearch", read from
// CKXDbSearch.ini when present, one MAPD_CLIENT connection) and the place
// search component CKXSearch. Init copies the application's MAPD_CLIENT and
// GEOCODE_CLIENT settings into both configurations; a setting that a
// service's own INI file holds wins over the application's.
//
// One search sends Request code 10 with the Trovanel search record: one
// point travels as the search position (parameter 8); two or more follow
// the record as a CZLLatLngArray (parameter 776). The answer's places are
// the result. The search record is not reset between searches: display
// types of earlier searches stay (equal ones are merged).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/configured_program.h"
#include "base/lat_lng.h"
#include "base/place.h"
#include "protocol/lat_lng_array.h"
#include "protocol/search_client.h"
#include "services/ckx_search.h"
#include "services/poi_category.h"

namespace hodomex {

class CKXDbSearch {
public:
    static constexpr int32_t kDefaultResultLimit = 10000;
    static constexpr double kDefaultRadius = 50.0;
    static constexpr int kReceiveTimeoutSeconds = 300;
    static constexpr int32_t kSinglePointParameter = 8;
    static constexpr int32_t kPointArrayParameter = 776;

    CKXDbSearch() = default;
    CKXDbSearch(const CKXDbSearch&) = delete;
    CKXDbSearch& operator=(const CKXDbSearch&) = delete;

    // Reads both connections' settings from the application's configuration
    // and sets up the place search component and the own client. False when
    // a setting is missing or a connection does not initialise (the place
    // search component's failure is logged with its text); the own client
    // then has no connection and every search fails.
    bool Init(const ConfiguredProgram* config);

    // Keeps, in order, the non-null GGAX categories of the list.
    void SetCategories(const std::vector<PoiCategory*>& categories);
    // Appends the points to the search points, which are kept in their
    // wire form (1/100,000 degree, truncated); the first one is kept as it
    // is too, for a search around a single point.
    bool AddPoints(const std::vector<LatLng>& points);
    void SetRadius(double radius) { radius_ = radius; }

    // Appends every place found, taken over from the client's answer, which
    // then no longer holds them; like copies, they carry the default flag
    // word. False, appending nothing, without search points or when the
    // exchange fails.
    bool Search(std::vector<std::unique_ptr<Place>>& results);

    const std::vector<PoiCategory*>& Categories() const { return categories_; }
    const CZLLatLngArray& SearchPoints() const { return points_; }
    double Radius() const { return radius_; }
    SearchClient& Client() { return client_; }
    CKXSearch& PlaceSearch() { return placeSearch_; }

private:
    std::vector<PoiCategory*> categories_;
    int32_t resultLimit_ = kDefaultResultLimit;
    double radius_ = kDefaultRadius;
    CZLLatLngArray points_;
    LatLng firstPoint_;
    SearchClient client_;
    std::unique_ptr<ServerLink> connection_;
    CKXSearch placeSearch_;
};

}  // namespace hodomex

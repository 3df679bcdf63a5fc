/*
 * Gathers points, categories and a radius, and sends them as one request to the map database
 * server. Init attaches the client's connection and so has to come first; the setters and
 * AddPoints then fill the members that Search copies into the client's record. Points pile up over
 * calls, while a new category list replaces the old one.
 */
#include "services/ckx_db_search.h"

#include "base/log.h"
#include "protocol/place_list.h"
#include "services/connection_settings.h"
#include "services/search_error.h"

namespace hodomex {

bool CKXDbSearch::Init(const ConfiguredProgram* config) {
    // Detached first, so that a failing Init leaves no link from an earlier one in use.
    client_.SetServerLink(nullptr);
    if (!config) return false;
    ConnectionSettings geocode;
    ConnectionSettings mapd;
    if (!ReadConnectionSettings(*config, "GEOCODE_CLIENT", geocode)) return false;
    if (!ReadConnectionSettings(*config, "MAPD_CLIENT", mapd)) return false;

    try {
        placeSearch_.Init(mapd, geocode);
    } catch (const search_error& error) {
        LogError("%s", error.what());
        return false;
    }

    ConfiguredProgram& own = client_.GetConfiguration();
    StartServiceConfiguration(own, "CKXDbSearch");
    if (!connection_) connection_ = std::make_unique<ServerLink>(own);
    StoreConnectionSettings(own, "MAPD_CLIENT", mapd);
    connection_->SetSectionName("MAPD_CLIENT");
    // A non-zero result means failure here, as it does for SendRequest.
    if (connection_->Init()) return false;
    client_.SetServerLink(connection_.get());
    connection_->SetReceiveTimeout(kReceiveTimeoutSeconds);
    return true;
}

void CKXDbSearch::SetCategories(const std::vector<PoiCategory*>& categories) {
    categories_.clear();
    for (PoiCategory* category : categories) {
        if (category && category->AsGgaxCategory()) categories_.push_back(category);
    }
}

bool CKXDbSearch::AddPoints(const std::vector<LatLng>& points) {
    // Has to run before the append: afterwards the count is no longer 0 and the first point would
    // be missed.
    if (points_.Count() == 0 && !points.empty()) firstPoint_ = points.front();
    points_.AddPositions(points);
    return true;
}

bool CKXDbSearch::Search(std::vector<std::unique_ptr<Place>>& results) {
    if (points_.Count() == 0) return false;
    for (PoiCategory* category : categories_) {
        if (const GgaxPoiCategory* ggax = category->AsGgaxCategory()) {
            client_.AddDisptype(std::make_unique<Disptype>(ggax->DisplayTypeName(), ggax->DisplayTypeValue(), 1));
        }
    }
    client_.SetSearchRadius(static_cast<float>(radius_));
    client_.SetResultLimit(resultLimit_);

    int failed = 0;
    if (points_.Count() == 1) {
        client_.SetSearchPosition(firstPoint_);
        failed = client_.SendRequest(SearchClient::kSearchRequestCode, kSinglePointParameter);
    } else {
        client_.SetExtraRecord(&points_);
        failed = client_.SendRequest(SearchClient::kSearchRequestCode, kPointArrayParameter);
    }
    if (failed) return false;
    // Marks where the new places begin, so that those the caller already had keep their flags.
    const size_t first = results.size();
    client_.GetResultPlaces().MoveAllTo(results);
    for (size_t i = first; i < results.size(); ++i) results[i]->flags = 1;
    return true;
}

}  // namespace hodomex

/*
 * Runs a POI search as a route exchange and keeps the results as copies of its own. InitFromConfig
 * has to succeed first; Search then builds the two locations in the reused trek_, routes it and
 * copies the answer out, so results stay valid until the next search.
 */
#include "trip/poi_routing_client.h"

namespace hodomex {

namespace {

constexpr const char* kSection = "NAVD_POI_ROUTING_CLIENT";

std::unique_ptr<TrekLocation> PlaceholderLocation() {
    auto location = std::make_unique<TrekLocation>();
    location->city = "Denver";
    location->state = "CO";
    location->number = 1;
    location->SetUsing(PoiRoutingClient::kUsingPoiRouting);
    return location;
}

std::unique_ptr<TrekLocation> CentreLocation(const Place& centre) {
    auto location = std::make_unique<TrekLocation>();
    // Assigns only the Place part; what TrekLocation adds to it, such as the status, keeps its
    // initial value.
    static_cast<Place&>(*location) = centre;
    if (location->country == "US") location->country = "United States";
    location->SetUsing(PoiRoutingClient::kUsingPoiRouting);
    return location;
}

std::unique_ptr<Place> Result(const Place& found) {
    auto place = std::make_unique<Place>(found);
    if (place->country == "United States") place->country = "US";
    return place;
}

}  // namespace

bool PoiRoutingClient::InitFromConfig(const ConfiguredProgram& config) {
    link_ = std::make_unique<ServerLink>(config);
    link_->SetSectionName(kSection);
    // ClientTimeout of the section replaces this; a CGI process must never
    // wait for ever.
    link_->SetReceiveTimeout(kDefaultTimeout);
    ready_ = link_->Init() == 0;
    // The trek is given a bare pointer to the link, so it is set again after each new link and
    // cleared when the link cannot be used.
    trek_.SetServerLink(ready_ ? link_.get() : nullptr);
    return ready_;
}

const Place* PoiRoutingClient::GetResult(int index) const {
    if (index < 0 || index >= ResultCount()) return nullptr;
    return results_[static_cast<size_t>(index)].get();
}

bool PoiRoutingClient::Search() {
    // Cleared before any early return, so that a failed search leaves no earlier results behind.
    results_.clear();
    if (!ready_) return false;
    // The trek still holds the locations of the last exchange, which must not be sent again.
    trek_.GetLocations().Reset();
    trek_.GetLegs().Reset();
    trek_.SetFlags(kTrekHighlight);
    trek_.SetFlag(kTrekSingleEndPoiSearch);
    trek_.AddLocation(PlaceholderLocation());
    trek_.AddLocation(CentreLocation(centre_));
    if (trek_.Route() != 0) return false;

    const TrekLocation* answer = trek_.GetLocations().Head();
    // An answer without a location is a success with no results.
    if (!answer) return true;
    if (answer->GetStatus() == 0) {
        results_.push_back(Result(*answer));
    } else {
        for (const Place& candidate : answer->GetCandidates()) results_.push_back(Result(candidate));
    }
    return true;
}

}  // namespace hodomex

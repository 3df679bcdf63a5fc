/*
 * Copies each POI of the route data into a Place and adds it to the index, resolving the texts
 * through data.Text on the way. Entries already in the index are left alone.
 */
#include "servers/poi/route_data_pois.h"

#include <string>

#include "servers/routing/route_data.h"

namespace hodomex {

void AddRouteDataPois(const routing::RouteData& data, PoiIndex& index) {
    for (const routing::Poi& poi : data.pois) {
        Place place;
        place.name = String(std::string(data.Text(poi.name)));
        place.position = LatLng(poi.pos.LatDegrees(), poi.pos.LonDegrees());
        std::string street(data.Text(poi.street));
        const std::string number(data.Text(poi.house_number));
        // The number is joined only to a street: "12" and "Main Street" give "12 Main Street",
        // while a number alone leaves address1 empty.
        if (!number.empty() && !street.empty()) street = number + " " + street;
        place.address1 = String(street);
        place.city = String(std::string(data.Text(poi.city)));
        place.state = String(std::string(data.Text(poi.state)));
        place.postalCode = String(std::string(data.Text(poi.postal)));
        place.phone = String(std::string(data.Text(poi.phone)));
        const auto category = static_cast<routing::PoiCategory>(poi.category);
        place.var1 = String(std::string(routing::PoiCategoryName(category)));
        index.Add(place, std::string(routing::PoiCategoryName(category)));
    }
}

}  // namespace hodomex

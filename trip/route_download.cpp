/*
 * Maps the "export" request field to a download format and puts the response headers in front of
 * the route document.
 */
#include "trip/route_download.h"

#include "trip/geojson_writer.h"
#include "trip/gpx_writer.h"

namespace hodomex {

DownloadFormat RequestedDownload(const FormFields& fields) {
    String value;
    if (!fields.GetField("export", value)) return DownloadFormat::kNone;
    // The comparison is exact, so "GPX" in capitals gives kNone.
    if (value.str() == "gpx") return DownloadFormat::kGpx;
    if (value.str() == "geojson") return DownloadFormat::kGeoJson;
    return DownloadFormat::kNone;
}

std::string RouteDownload(DownloadFormat format, const RouteExport& route) {
    const std::string name = route.origin.name + " - " + route.destination.name;
    if (format == DownloadFormat::kGpx) {
        return "Content-type: application/gpx+xml\nContent-Disposition: attachment; filename=\"trip.gpx\"\n\n" +
               WriteGpx(route, name);
    }
    // Any format other than kGpx ends up here, kNone included, so the caller has to rule out kNone
    // first.
    return "Content-type: application/geo+json\nContent-Disposition: attachment; filename=\"trip.geojson\"\n\n" +
           WriteGeoJson(route, name);
}

}  // namespace hodomex

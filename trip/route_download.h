// The route as a file for a device (a site addition): a request whose
// "export" field is "gpx" or "geojson" gets, for a trip that routes, that
// document in place of the results page, with its own content type and a
// file name to save it under.
#pragma once

#include <string>

#include "base/form_fields.h"
#include "trip/route_export.h"

namespace hodomex {

enum class DownloadFormat { kNone, kGpx, kGeoJson };

// The request's "export" field; any other value asks for the page.
DownloadFormat RequestedDownload(const FormFields& fields);

// The response: its header lines, an empty line and the document.
std::string RouteDownload(DownloadFormat format, const RouteExport& route);

}  // namespace hodomex

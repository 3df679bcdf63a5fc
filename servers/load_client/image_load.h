// Map image exchanges under load: each request is the image URL the
// program's own map request makes for one map (its centre, size and zoom
// differ from every other's), fetched with a GET as a browser does; its
// answer's fingerprint is the status and the whole picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/lat_lng.h"

namespace hodomex {

struct ImageRequest {
    std::string host;
    uint16_t port = 0;
    std::string path;  // "/cgi-bin/kxmapgen?KXMapGenRequest=..."
};

// The image URLs of maps around `centres` at the image service `mapGenPath`
// (http://HOST:PORT/PATH), made on this thread with the program's map
// requests (whose settings and registry are process-wide; they are reset
// after). Maps are small enough that their texts go in the URL.
std::vector<ImageRequest> MapImageRequests(const std::vector<LatLng>& centres, const std::string& mapGenPath);

// One GET; none when there was no answer.
std::optional<std::string> AskImage(const ImageRequest& request, int timeoutSeconds);

}  // namespace hodomex

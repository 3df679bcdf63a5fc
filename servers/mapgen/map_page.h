// The interactive map page that a link request opens: the map image of the
// link's area and links that move it half a map north, south, west or east
// or zoom it one level in or out. Every link asks the image service again
// with a link text of the new map entry followed by the link's own parts
// (its stored references, or its POI and shape entries), so the page needs
// no scripts and no tiles; the image is asked for with the same parts as an
// image text (zoom less one, client id 0).
#pragma once

#include <string>

namespace hodomex {

struct MapPageView {
    double centreLat = 0;
    double centreLng = 0;
    int zoom = 1;  // 1 to 10
    int width = 0;
    int height = 0;
    int quality = 2;    // 0 LOW, 1 MEDIUM, 2 full
    std::string rest;   // the link's entries after its map entry
};

// `serviceUrl` is the image service's own URL (MapGenPath); empty makes
// every link relative to the page's own path.
std::string MapPageHtml(const MapPageView& view, const std::string& serviceUrl);

// The map entry of a link text ("KXMap:" ... ";") for that centre and zoom.
std::string LinkMapEntry(double lat, double lng, int zoomField, int width, int height, int quality);

}  // namespace hodomex

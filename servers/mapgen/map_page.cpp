/*
 * Builds the page from one view: each navigation link is a fresh map entry with a changed centre
 * or zoom, followed by the view's own entries. The image request uses the same entry format but is
 * scrambled before URL encoding, while the links carry plain text. Every URL is HTML-escaped as it
 * goes into an attribute.
 */
#include "servers/mapgen/map_page.h"

#include <algorithm>
#include <cmath>

#include "base/text_string.h"
#include "base/url_encode.h"
#include "maps/scramble.h"
#include "servers/mapgen/map_frame.h"

namespace hodomex {

namespace {

constexpr int kMostDetailedZoom = 10;

// Both quote characters are replaced too, since the results stand inside quoted attributes, which
// a bare quote would end early.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Degrees in the number form of map texts: × 10000, truncated.
long NumberForm(double degrees) { return static_cast<long>(std::trunc(degrees * 10000)); }

// Needed where another entry follows: "A:1" becomes "A:1;", while an empty text stays empty so
// that no stray separator appears.
std::string WithEntryEnd(std::string text) {
    if (!text.empty() && text.back() != ';') text += ';';
    return text;
}

std::string RequestUrl(const std::string& serviceUrl, const std::string& value) {
    return serviceUrl + "?KXMapGenRequest=" + UrlEncode(String(value)).str();
}

// The centre moved by a fraction of the map's width and height.
void Moved(const MapPageView& view, double dx, double dy, double& lat, double& lng) {
    const MapFrame frame(view.centreLat, view.centreLng, view.width, view.height, view.zoom);
    // An offset of 0.5 from the middle is the picture's edge, so the old edge becomes the new
    // centre and half of the old map stays in view.
    frame.FromPixel(view.width * (0.5 + dx), view.height * (0.5 + dy), lng, lat);
    lat = std::clamp(lat, -85.0, 85.0);
    // Longitude is brought back to the range from -180 up to, but not including, 180: 185 becomes
    // -175.
    if (lng < -180) lng += 360;
    if (lng >= 180) lng -= 360;
}

}  // namespace

std::string LinkMapEntry(double lat, double lng, int zoomField, int width, int height, int quality) {
    // A quality other than 0 or 1 leaves the last field empty.
    const char* q = quality == 0 ? "LOW" : quality == 1 ? "MEDIUM" : "";
    return "KXMap:" + std::to_string(NumberForm(lat)) + "," + std::to_string(NumberForm(lng)) + ",,,,,,," +
           std::to_string(zoomField) + "," + std::to_string(width) + "," + std::to_string(height) + "," + q + ";";
}

std::string MapPageHtml(const MapPageView& view, const std::string& serviceUrl) {
    const std::string imageText = LinkMapEntry(view.centreLat, view.centreLng, view.zoom - 1, view.width,
                                               view.height, view.quality) +
                                  WithEntryEnd(view.rest) + "KXClientID:0";
    // The client id is already part of the text here, so it is scrambled along with the rest.
    const std::string image = serviceUrl + "?KXMapGenRequest=" + UrlEncode(ScrambleText(String(imageText))).str();
    auto link = [&](double lat, double lng, int zoom) {
        return RequestUrl(serviceUrl,
                          LinkMapEntry(lat, lng, zoom, view.width, view.height, view.quality) + view.rest);
    };

    struct Move {
        const char* label;
        // Pixel rows count downwards, so north is the negative direction.
        double dx, dy;
    } const moves[] = {{"North", 0, -0.5}, {"South", 0, 0.5}, {"West", -0.5, 0}, {"East", 0.5, 0}};
    std::string nav;
    // At either end of the zoom range the link is left out, so no link from a valid view asks for
    // a level outside 1 to 10.
    if (view.zoom < kMostDetailedZoom) {
        nav += "<a href=\"" + HtmlEscaped(link(view.centreLat, view.centreLng, view.zoom + 1)) + "\">Zoom in</a>\n";
    }
    if (view.zoom > 1) {
        nav += "<a href=\"" + HtmlEscaped(link(view.centreLat, view.centreLng, view.zoom - 1)) + "\">Zoom out</a>\n";
    }
    for (const Move& move : moves) {
        double lat = 0, lng = 0;
        Moved(view, move.dx, move.dy, lat, lng);
        nav += "<a href=\"" + HtmlEscaped(link(lat, lng, view.zoom)) + "\">" + move.label + "</a>\n";
    }

    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Map</title>\n"
        "<style>body{font-family:sans-serif;margin:1em}nav a{margin-right:1em}img{border:1px solid #999}</style>\n"
        "</head>\n<body>\n<nav>\n";
    page += nav;
    page += "</nav>\n<p><img src=\"" + HtmlEscaped(image) + "\" width=\"" + std::to_string(view.width) +
            "\" height=\"" + std::to_string(view.height) + "\" alt=\"Map\"></p>\n";
    page += "<p>Zoom level " + std::to_string(view.zoom) + " of 10</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace hodomex

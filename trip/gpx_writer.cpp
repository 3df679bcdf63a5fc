/*
 * Builds the route download as one string, appended piece by piece in the order the GPX schema
 * demands. WriteGpx drives the helpers: AppendPoint writes a waypoint or route point, and
 * AppendName and AppendCoordinates supply the parts that the elements share. Names reach the
 * output through AppendXmlEscaped, while element and type names go in raw and must be literals.
 */
#include "trip/gpx_writer.h"

#include <cstdio>

namespace hodomex {

namespace {

void AppendCoordinates(std::string& out, const LatLng& position) {
    // Degrees in range need at most 35 characters here, so 64 leaves ample room.
    char text[64];
    std::snprintf(text, sizeof text, " lat=\"%.6f\" lon=\"%.6f\"", static_cast<double>(position.Latitude()),
                  static_cast<double>(position.Longitude()));
    out += text;
}

void AppendName(std::string& out, std::string_view name) {
    // An unnamed point or trip gets no name element at all, rather than an empty one.
    if (name.empty()) return;
    out += "<name>";
    AppendXmlEscaped(out, name);
    out += "</name>";
}

void AppendPoint(std::string& out, const char* element, const ExportPoint& point, const char* type = nullptr) {
    out += '<';
    out += element;
    AppendCoordinates(out, point.position);
    out += '>';
    AppendName(out, point.name);
    // The schema wants type after name; maneuvers pass none.
    if (type) {
        out += "<type>";
        out += type;
        out += "</type>";
    }
    out += "</";
    out += element;
    out += ">\n";
}

}  // namespace

void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
}

std::string WriteGpx(const RouteExport& route, std::string_view tripName) {
    const std::string name = CleanExportText(tripName);
    std::string out;
    // Only a size estimate: a track point such as 39.800000, -105.000000 takes 43 characters, so
    // 48 each avoids regrowth on long tracks.
    out.reserve(512 + 48 * route.track.size() + 96 * (route.maneuvers.size() + route.stops.size()));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<gpx version=\"1.1\" creator=\"Hodomex\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    out += "<metadata>";
    AppendName(out, name);
    out += "</metadata>\n";
    // The schema's order: waypoints, then routes, then tracks.
    AppendPoint(out, "wpt", route.origin, "origin");
    for (const ExportPoint& stop : route.stops) AppendPoint(out, "wpt", stop, "stop");
    AppendPoint(out, "wpt", route.destination, "destination");
    out += "<rte>";
    AppendName(out, name);
    out += '\n';
    for (const ExportPoint& maneuver : route.maneuvers) AppendPoint(out, "rtept", maneuver);
    out += "</rte>\n<trk>";
    AppendName(out, name);
    out += "<trkseg>\n";
    for (const LatLng& point : route.track) {
        out += "<trkpt";
        AppendCoordinates(out, point);
        out += "/>\n";
    }
    out += "</trkseg></trk>\n</gpx>\n";
    return out;
}

}  // namespace hodomex

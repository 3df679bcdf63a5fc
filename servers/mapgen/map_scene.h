// What one map image shows, in degrees and pixels: the picture's size and
// detail, and the route, markers and icons to draw over the background.
#pragma once

#include <string>
#include <vector>

namespace hodomex {

// The image quality of a map request: "LOW", "MEDIUM" or empty (full).
enum class MapDetail { Low, Medium, Full };

struct ScenePoint {
    double lat = 0;
    double lng = 0;
};

enum class MarkerKind {
    Poi,          // a point of interest: a numbered marker
    Origin,       // the trip's start
    Destination,  // the trip's end
    Maneuver,     // start or end of one maneuver
    Stop,         // a stop on the way: a numbered disc
};

struct SceneMarker {
    MarkerKind kind = MarkerKind::Poi;
    ScenePoint position;
    int number = 0;  // POI number, the maneuver's or the stop's number; 0: none
    int iconId = 0;
    std::string name;
};

struct MapScene {
    int width = 0;
    int height = 0;
    MapDetail detail = MapDetail::Full;
    std::vector<ScenePoint> route;     // shape points in route order
    std::vector<SceneMarker> markers;  // drawn in order, later ones on top
};

}  // namespace hodomex

// Draws one map image with cairo: water and land, coast and state borders,
// the roads of the map's scale, state names, the route line, the markers and
// a scale bar; and writes it as PNG. The detail of the scene chooses how
// finely the background is drawn and how many roads are shown.
#pragma once

#include <string>
#include <vector>

#include "servers/mapgen/cairo_handles.h"
#include "servers/mapgen/map_projection.h"
#include "servers/mapgen/map_scene.h"
#include "servers/mapgen/road_file.h"

namespace hodomex {

class BackgroundFile;
class LabelFont;

class MapRenderer {
public:
    // The background may be null: the map then shows water only; without
    // roads the map shows none.
    MapRenderer(const BackgroundFile* background, const LabelFont& font, const RoadFile* roads = nullptr)
        : background_(background), font_(font), roads_(roads) {}

    // The picture; null when cairo failed (logged).
    Surface Render(const MapScene& scene, const MapProjection& projection) const;
    // The picture as PNG bytes; empty on failure.
    std::string RenderPng(const MapScene& scene, const MapProjection& projection) const;

    // The background level drawn for a map of this many degrees per pixel.
    size_t ChooseLevel(double degreesPerPixel, MapDetail detail) const;

    // The road pieces the map draws: those of the band that suits its scale
    // and detail, and the roads the route drives on that the band leaves out.
    std::vector<RoadPieceView> RoadsDrawn(const MapScene& scene, const MapProjection& projection) const;

private:
    size_t RoadBand(const MapScene& scene, const MapProjection& projection) const;
    void DrawBackground(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const;
    void DrawRoads(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const;
    void DrawLabels(cairo_t* cr, const MapProjection& projection, double degreesPerPixel) const;
    void DrawRoute(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const;
    void DrawScaleBar(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const;

    const BackgroundFile* background_;
    const LabelFont& font_;
    const RoadFile* roads_;
};

std::string EncodePng(cairo_surface_t* surface);

}  // namespace hodomex

/*
 * Paints a scene in layers, back to front, onto one cairo surface: land and water, roads, state
 * names, route, markers, end names, scale bar. Render keeps that order and hands each step the
 * same projection, so the layers line up. The map's scale and the scene's detail decide which
 * background level and road band are drawn. The steps share one cairo context, where line width,
 * dash, colour and font carry over, so a step sets what it needs and switches its dashes off
 * again. Cairo errors stick to the context and are checked once at the end.
 */
#include "servers/mapgen/map_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/log.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_palette.h"
#include "servers/mapgen/map_symbols.h"
#include "servers/mapgen/road_file.h"
#include "servers/mapgen/road_style.h"
#include "servers/mapgen/route_roads.h"
#include "servers/mapgen/scale_bar.h"

namespace hodomex {

namespace {

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// How far (in pixels) a simplified line may stray at each detail.
double PixelTolerance(MapDetail detail) {
    switch (detail) {
        case MapDetail::Low: return 2.0;
        case MapDetail::Medium: return 1.0;
        case MapDetail::Full: return 0.5;
    }
    // Reached only by a value outside the enumerators, which then gets the finest tolerance.
    return 0.5;
}

// Measured along the width only. The scene must have the width the projection was made for, or the
// result is off: 2 degrees over 400 pixels give 0.005. A scene without width gives 1 instead of a
// division by zero.
double DegreesPerPixel(const MapScene& scene, const MapProjection& projection) {
    const GeoBounds b = projection.Bounds();
    return scene.width > 0 ? (b.east - b.west) / scene.width : 1;
}

// Adds to the current path without drawing it. Each feature starts with a move, so that no line
// joins it to the feature before it.
void AddLine(cairo_t* cr, const GeoLevel& level, const GeoFeature& feature, const MapProjection& projection) {
    for (uint32_t i = 0; i < feature.count; ++i) {
        const GeoVertex& p = level.points[feature.first + i];
        const PixelPoint at = projection.ToPixel(p.lng, p.lat);
        if (i == 0) {
            cairo_move_to(cr, at.x, at.y);
        } else {
            cairo_line_to(cr, at.x, at.y);
        }
    }
}

constexpr double kMetresPerMile = 1609.344;

// The background's shores (Natural Earth's 10m land) lie up to a mile or
// two off; a map narrower than this many degrees (about 5 miles) could show
// a town's streets on water, and draws no shore.
constexpr double kNarrowestShoreView = 0.08;

// How far (pixels) a road may lie from the route line and still count as
// one the route drives on: the route's points reach the map rounded to
// about 10 m, and a band's simplification stays under a pixel.
constexpr double kRouteRoadTolerance = 2.0;

// A coarse map reads the next coarser road band.
double BandScale(MapDetail detail) { return detail == MapDetail::Low ? 2.0 : 1.0; }

void AddRoadLine(cairo_t* cr, const RoadPieceView& piece, const MapProjection& projection) {
    for (uint32_t i = 0; i < piece.count; ++i) {
        // Road points count in ten-millionths of a degree: -1049900000 is -104.99.
        const PixelPoint at = projection.ToPixel(piece.points[i].lng * 1e-7, piece.points[i].lat * 1e-7);
        if (i == 0) {
            cairo_move_to(cr, at.x, at.y);
        } else {
            cairo_line_to(cr, at.x, at.y);
        }
    }
}

// Cairo hands over the PNG in pieces, in order; `closure` is the string that collects them and
// must live until the write returns.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Takes the coarsest level whose error stays within the detail's pixel tolerance; of equal levels
// the later one wins. At 0.03 degrees per pixel Low allows 0.06 degrees, so a level of 0.05 fits,
// while Medium allows only 0.03. Level 0 is the answer when nothing fits, and a level finer than
// level 0 is never chosen, because the comparison starts from it.
size_t MapRenderer::ChooseLevel(double degreesPerPixel, MapDetail detail) const {
    if (!background_) return 0;
    const double limit = degreesPerPixel * PixelTolerance(detail);
    size_t chosen = 0;
    for (size_t i = 0; i < background_->LevelCount(); ++i) {
        if (background_->LevelTolerance(i) <= limit && background_->LevelTolerance(i) >= background_->LevelTolerance(chosen)) {
            chosen = i;
        }
    }
    return chosen;
}

void MapRenderer::DrawBackground(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const {
    // Water covers the whole picture first, so a missing or unreadable background leaves plain
    // water rather than unpainted pixels.
    SetColour(cr, palette::kWater);
    cairo_paint(cr);
    if (!background_) return;

    const double degreesPerPixel = DegreesPerPixel(scene, projection);
    // Lines just outside the picture still reach into it.
    GeoBounds view = projection.Bounds();
    // The margin is 4 pixels in degrees, more than half the widest stroke drawn below, so a line's
    // edge is not lost when its middle lies outside.
    const double margin = 4 * degreesPerPixel;
    view.west -= margin;
    view.east += margin;
    view.south -= margin;
    view.north += margin;
    const BackgroundFile::FeatureWindow window{float(view.west), float(view.south), float(view.east),
                                               float(view.north)};
    GeoLevel level;
    if (!background_->ReadLevel(ChooseLevel(degreesPerPixel, scene.detail), level, &window)) return;

    // Gathers all visible features of one kind into a single new path, so that one fill or stroke
    // serves them all, and tells whether there were any. Rings are closed so that their outline
    // has no gap at the start.
    const auto addLines = [&](FeatureKind kind, bool closed) {
        cairo_new_path(cr);
        bool any = false;
        for (const GeoFeature& f : level.features) {
            if (f.kind != kind || !view.Overlaps(f.west, f.south, f.east, f.north)) continue;
            AddLine(cr, level, f, projection);
            if (closed) cairo_close_path(cr);
            any = true;
        }
        return any;
    };
    const double coastWidth = scene.detail == MapDetail::Full ? 1.2 : 1.0;
    if (!level.separateCoast) {
        // A level of whole land rings is outlined along them.
        addLines(FeatureKind::Land, true);
        // With the even-odd rule a ring inside another ring is a hole, whichever way either runs:
        // a point within both counts two crossings and stays water.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetColour(cr, palette::kLand);
        // The path is kept because the coast stroke below runs along the same rings.
        cairo_fill_preserve(cr);
        SetColour(cr, palette::kCoast);
        cairo_set_line_width(cr, coastWidth);
        cairo_stroke(cr);
    } else if (projection.Bounds().east - projection.Bounds().west < kNarrowestShoreView) {
        // Street scale: the shore could lie anywhere in the picture, and a
        // town's streets drawn on water mislead more than a bay drawn as land.
        SetColour(cr, palette::kLand);
        cairo_paint(cr);
    } else {
        // Land cut into tiles carries its shore as lines of its own.
        addLines(FeatureKind::Land, true);
        // These rings are filled but not stroked: an outline would draw the cuts between tiles as
        // if they were coast.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetColour(cr, palette::kLand);
        cairo_fill(cr);
        addLines(FeatureKind::Coast, false);
        SetColour(cr, palette::kCoast);
        cairo_set_line_width(cr, coastWidth);
        cairo_stroke(cr);
    }

    if (addLines(FeatureKind::CountryBorder, false)) {
        SetColour(cr, palette::kCountryBorder);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }

    addLines(FeatureKind::StateBorder, false);
    const double dash[] = {4, 2};
    cairo_set_dash(cr, dash, 2, 0);
    SetColour(cr, palette::kStateBorder);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Without this reset the dashes would reach the route on a map without roads, as DrawRoads
    // then returns before it sets a dash of its own.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Needs roads_ to be set; RoadsDrawn checks that, and DrawRoads gets here only with pieces in
// hand. At 0.01 miles per pixel it asks for a band for about 16 metres per pixel, and for about 32
// at Low.
size_t MapRenderer::RoadBand(const MapScene& scene, const MapProjection& projection) const {
    const double metresPerPixel = projection.MilesPerPixel() * kMetresPerMile;
    return roads_->ChooseBand(metresPerPixel * BandScale(scene.detail));
}

std::vector<RoadPieceView> MapRenderer::RoadsDrawn(const MapScene& scene, const MapProjection& projection) const {
    std::vector<RoadPieceView> pieces;
    if (!roads_ || roads_->BandCount() == 0) return pieces;
    const size_t band = RoadBand(scene, projection);
    const double degreesPerPixel = DegreesPerPixel(scene, projection);
    GeoBounds view = projection.Bounds();
    const double margin = 8 * degreesPerPixel;
    view.west -= margin;
    view.east += margin;
    view.south -= margin;
    view.north += margin;
    // A failed read drops whatever pieces had arrived, but the route's own roads are still looked
    // up and added.
    if (!roads_->PiecesIn(band, view, pieces)) pieces.clear();
    // The route's own roads, whatever their class.
    const std::vector<RoadPieceView> routeRoads =
        RouteRoadPieces(*roads_, band, scene.route, projection, kRouteRoadTolerance);
    pieces.insert(pieces.end(), routeRoads.begin(), routeRoads.end());
    return pieces;
}

void MapRenderer::DrawRoads(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const {
    const std::vector<RoadPieceView> pieces = RoadsDrawn(scene, projection);
    if (pieces.empty()) return;
    const size_t band = RoadBand(scene, projection);

    // The groups point into `pieces`, which must stay unchanged while they are in use.
    std::array<std::vector<const RoadPieceView*>, routing::kRoadClassCount> byClass;
    for (const RoadPieceView& piece : pieces) {
        // A class number outside the known range is left out instead of indexing past the array.
        if (piece.roadClass < routing::kRoadClassCount) byClass[piece.roadClass].push_back(&piece);
    }
    const double factor = RoadWidthFactor(band);
    // Pass 0 draws the casings and pass 1 the fills; without casings the loop starts at 1.
    const bool casings = scene.detail != MapDetail::Low && RoadsCased(band);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // All casings first, so that crossing roads of one class run into each other.
    for (int pass = casings ? 0 : 1; pass < 2; ++pass) {
        for (const routing::RoadClass roadClass : RoadDrawingOrder()) {
            const auto& group = byClass[static_cast<size_t>(roadClass)];
            const RoadStyle& style = StyleOf(roadClass);
            if (group.empty() || (pass == 0 && !style.cased)) continue;
            cairo_new_path(cr);
            for (const RoadPieceView* piece : group) AddRoadLine(cr, *piece, projection);
            // No road gets thinner than one pixel, however small the band's factor. The casing is
            // 1.5 pixels wider than the fill, so 0.75 shows on either side.
            const double width = std::max(1.0, style.width * factor);
            if (pass == 0) {
                SetColour(cr, kRoadCasing);
                cairo_set_line_width(cr, width + 1.5);
            } else {
                SetColour(cr, style.fill);
                cairo_set_line_width(cr, width);
            }
            const double dash[] = {3, 2};
            // Set for every group, dashed or not, since a plain road would otherwise take over the
            // dashes of the group before it.
            cairo_set_dash(cr, style.dashed ? dash : nullptr, style.dashed ? 2 : 0, 0);
            cairo_stroke(cr);
        }
    }
    cairo_set_dash(cr, nullptr, 0, 0);
}

void MapRenderer::DrawLabels(cairo_t* cr, const MapProjection& projection, double degreesPerPixel) const {
    std::vector<GeoLabel> labels;
    if (!background_->ReadLabels(labels)) return;
    const GeoBounds view = projection.Bounds();
    font_.Select(cr, 11);
    SetColour(cr, palette::kLabel);
    for (const GeoLabel& label : labels) {
        // A box without size tests a single point: a name whose middle lies outside is dropped,
        // even if its letters would reach in.
        if (!view.Overlaps(label.lng, label.lat, label.lng, label.lat)) continue;
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.name.c_str(), &extents);
        // A name is shown only where its state is wide enough to hold it.
        if (label.extent / degreesPerPixel < extents.width * 1.2) continue;
        const PixelPoint at = projection.ToPixel(label.lng, label.lat);
        // Text starts at its origin, not at its ink; taking off the bearings and half the size
        // centres the visible letters on the point.
        cairo_move_to(cr, at.x - extents.x_bearing - extents.width / 2, at.y - extents.y_bearing - extents.height / 2);
        cairo_show_text(cr, label.name.c_str());
    }
}

void MapRenderer::DrawRoute(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const {
    if (scene.route.size() < 2) return;
    cairo_new_path(cr);
    // A point within half a pixel of the last one drawn adds nothing to the
    // picture but costs a join of the stroke: a long route drawn small has
    // thousands of points per pixel.
    constexpr double kMinStep = 0.5;
    PixelPoint last = projection.ToPixel(scene.route.front().lng, scene.route.front().lat);
    cairo_move_to(cr, last.x, last.y);
    for (size_t i = 1; i < scene.route.size(); ++i) {
        const PixelPoint at = projection.ToPixel(scene.route[i].lng, scene.route[i].lat);
        // The distance is measured from the last point drawn, not the last one seen, so small
        // steps add up: with steps of 0.2 pixels, 0.2 and 0.4 are skipped and 0.6 is drawn. The
        // final point is exempt, so the line ends exactly where the route does.
        if (i + 1 < scene.route.size() && std::abs(at.x - last.x) < kMinStep && std::abs(at.y - last.y) < kMinStep) {
            continue;
        }
        cairo_line_to(cr, at.x, at.y);
        last = at;
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (scene.detail != MapDetail::Low) {
        SetColour(cr, palette::kRouteCasing);
        cairo_set_line_width(cr, 7);
        // The white line of 7 pixels goes under the coloured one of 4.5 on the same path, leaving
        // a rim of 1.25 on either side.
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, palette::kRoute);
    cairo_set_line_width(cr, scene.detail == MapDetail::Low ? 3 : 4.5);
    cairo_stroke(cr);
}

void MapRenderer::DrawScaleBar(cairo_t* cr, const MapScene& scene, const MapProjection& projection) const {
    // A picture 250 pixels wide allows a bar of 75; from 400 on the limit stays at 120.
    const double maxPixels = std::min(120.0, scene.width * 0.3);
    const ScaleBar bar = ChooseScaleBar(projection.MilesPerPixel(), maxPixels);
    if (bar.pixels < 8 || scene.height < 40) return;
    const double x = 8;
    // The half pixel puts the one-pixel line on the middle of a row, so it fills that row instead
    // of blurring over two: at height 300 it is 291.5, row 291.
    const double y = scene.height - 8.5;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - 5);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + bar.pixels, y);
    cairo_line_to(cr, x + bar.pixels, y - 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SetColour(cr, palette::kRouteCasing);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    SetColour(cr, palette::kScaleBar);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    font_.Select(cr, 10);
    cairo_move_to(cr, x + bar.pixels + 4, y);
    cairo_show_text(cr, bar.label.c_str());
}

Surface MapRenderer::Render(const MapScene& scene, const MapProjection& projection) const {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width, scene.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        LogError("map renderer: cannot make a %dx%d picture", scene.width, scene.height);
        return nullptr;
    }
    Context cr(cairo_create(surface.get()));
    if (scene.detail == MapDetail::Low) cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    DrawBackground(cr.get(), scene, projection);
    DrawRoads(cr.get(), scene, projection);
    // The check of background_ guards DrawLabels, which uses it directly.
    if (scene.detail == MapDetail::Full && background_) {
        DrawLabels(cr.get(), projection, DegreesPerPixel(scene, projection));
    }
    DrawRoute(cr.get(), scene, projection);
    // Markers are drawn smooth at Low too, where the map beneath them has hard edges.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    for (const SceneMarker& marker : scene.markers) {
        DrawMarker(cr.get(), marker, projection.ToPixel(marker.position.lng, marker.position.lat), font_);
    }
    // Names last, so that no marker covers them.
    for (const SceneMarker& marker : scene.markers) {
        DrawEndName(cr.get(), marker, projection.ToPixel(marker.position.lng, marker.position.lat), font_, scene.width);
    }
    DrawScaleBar(cr.get(), scene, projection);
    // After an error cairo ignores further drawing on the context, so this one check covers every
    // step above.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        LogError("map renderer: %s", cairo_status_to_string(cairo_status(cr.get())));
        return nullptr;
    }
    // Finishes pending drawing, so that a caller may read the pixels directly.
    cairo_surface_flush(surface.get());
    return surface;
}

std::string EncodePng(cairo_surface_t* surface) {
    std::string png;
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        LogError("map renderer: cannot write the PNG");
        // Bytes already collected are dropped, so a caller gets a whole PNG or an empty string,
        // never part of one.
        return {};
    }
    return png;
}

std::string MapRenderer::RenderPng(const MapScene& scene, const MapProjection& projection) const {
    Surface surface = Render(scene, projection);
    return surface ? EncodePng(surface.get()) : std::string();
}

}  // namespace hodomex

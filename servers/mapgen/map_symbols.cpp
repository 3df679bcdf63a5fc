/*
 * Draws a single marker at a pixel position with cairo, and separately the name beside an end or
 * stop disc. DrawMarker picks shape and colours by kind; stops, maneuvers and points of interest
 * with a positive number pass it on to CentredNumber, which measures the digits and shrinks them
 * to fit. Both entry points save and restore the cairo state, so the helpers freely change font,
 * colour and line width.
 */
#include "servers/mapgen/map_symbols.h"

#include <cmath>
#include <string>

#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_palette.h"

namespace hodomex {

namespace {

constexpr double kManeuverRadius = 7;
constexpr double kPoiSize = 16;
constexpr double kPoiDotRadius = 4;

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void Disc(cairo_t* cr, PixelPoint at, double radius, Colour fill, Colour ring, double ringWidth) {
    // cairo_save does not set the current path aside, and cairo_arc draws a line from an existing
    // current point, so leftovers must be dropped first.
    cairo_new_path(cr);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * M_PI);
    SetColour(cr, fill);
    // Keeps the path for the ring, which straddles the edge: radius 8 with a 2.5 ring reaches 9.25
    // pixels out.
    cairo_fill_preserve(cr);
    SetColour(cr, ring);
    cairo_set_line_width(cr, ringWidth);
    cairo_stroke(cr);
}

// A number centred on `at`, shrunk to fit `width` pixels.
void CentredNumber(cairo_t* cr, const LabelFont& font, int number, PixelPoint at, double size, double width,
                   Colour colour) {
    const std::string text = std::to_string(number);
    font.Select(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    if (extents.width > width) {
        // Text 15 pixels wide at size 11 with 12 allowed is selected again at 8.8. The bearings
        // change with the size, hence the second measuring.
        font.Select(cr, size * width / extents.width);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    SetColour(cr, colour);
    // cairo places text by its baseline origin, so the bearings are taken off to centre the inked
    // box itself: with y_bearing -8 and height 8 the baseline lies 4 below the centre.
    cairo_move_to(cr, at.x - extents.x_bearing - extents.width / 2, at.y - extents.y_bearing - extents.height / 2);
    cairo_show_text(cr, text.c_str());
}

void PoiMarker(cairo_t* cr, const SceneMarker& marker, PixelPoint at, const LabelFont& font) {
    if (marker.number <= 0) {
        Disc(cr, at, kPoiDotRadius, palette::kPoi, palette::kMarkerText, 1.5);
        return;
    }
    const double half = kPoiSize / 2;
    const double r = 3;
    const double x = at.x - half, y = at.y - half;
    cairo_new_path(cr);
    // Four corner arcs, clockwise from the top right; cairo joins each to the next with a straight
    // side, and closing the path adds the top one.
    cairo_arc(cr, x + kPoiSize - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + kPoiSize - r, y + kPoiSize - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + kPoiSize - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    SetColour(cr, palette::kPoi);
    cairo_fill_preserve(cr);
    SetColour(cr, palette::kMarkerText);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    CentredNumber(cr, font, marker.number, at, 11, kPoiSize - 4, palette::kMarkerText);
}

}  // namespace

void DrawEndName(cairo_t* cr, const SceneMarker& marker, PixelPoint at, const LabelFont& font, int mapWidth) {
    if (marker.name.empty() || (marker.kind != MarkerKind::Origin && marker.kind != MarkerKind::Destination &&
                                marker.kind != MarkerKind::Stop)) {
        return;
    }
    cairo_save(cr);
    font.Select(cr, 12);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, marker.name.c_str(), &extents);
    // Beside the disc, on the side where the name fits in the picture.
    const double gap = kEndIconRadius + 4;
    double x = at.x + gap;
    // The name moves left only if it overflows on the right and fits on the left; otherwise it
    // stays right, even if cut off. With width 300, disc at 280 and advance 60, it would end at
    // 352, so it starts at 208.
    if (x + extents.x_advance > mapWidth && at.x - gap - extents.x_advance >= 0) x = at.x - gap - extents.x_advance;
    const double y = at.y - extents.y_bearing - extents.height / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, marker.name.c_str());
    // A light halo keeps the name readable over roads and the route.
    SetColour(cr, palette::kRouteCasing);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The halo goes first, because half of its 3 pixel line falls inside the letters and the fill
    // must cover that half.
    cairo_stroke_preserve(cr);
    SetColour(cr, palette::kEndName);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawMarker(cairo_t* cr, const SceneMarker& marker, PixelPoint at, const LabelFont& font) {
    cairo_save(cr);
    switch (marker.kind) {
        case MarkerKind::Origin:
            Disc(cr, at, kEndIconRadius, palette::kOrigin, palette::kMarkerText, 2.5);
            break;
        case MarkerKind::Destination:
            Disc(cr, at, kEndIconRadius, palette::kDestination, palette::kMarkerText, 2.5);
            break;
        case MarkerKind::Maneuver:
            Disc(cr, at, kManeuverRadius, palette::kManeuver, palette::kManeuverRing, 2);
            if (marker.number > 0) {
                CentredNumber(cr, font, marker.number, at, 9, 2 * kManeuverRadius - 4, palette::kManeuverRing);
            }
            break;
        case MarkerKind::Stop:
            Disc(cr, at, kEndIconRadius, palette::kStop, palette::kMarkerText, 2.5);
            if (marker.number > 0) {
                CentredNumber(cr, font, marker.number, at, 11, 2 * kEndIconRadius - 4, palette::kMarkerText);
            }
            break;
        case MarkerKind::Poi:
            PoiMarker(cr, marker, at, font);
            break;
    }
    cairo_restore(cr);
}

}  // namespace hodomex

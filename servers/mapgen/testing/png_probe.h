// Test helpers: reading a PNG back and looking at its pixels.
#pragma once

#include <cairo.h>

#include <string>

#include "servers/mapgen/cairo_handles.h"
#include "servers/mapgen/map_palette.h"

namespace hodomex {

// The decoded picture; null when the bytes are not a PNG.
Surface DecodePng(const std::string& png);

Colour PixelAt(cairo_surface_t* surface, int x, int y);

// Whether some pixel within `radius` of (x, y) has that colour, each channel
// within `tolerance` of it.
bool ColourNear(cairo_surface_t* surface, double x, double y, Colour colour, int radius, int tolerance = 0);

}  // namespace hodomex

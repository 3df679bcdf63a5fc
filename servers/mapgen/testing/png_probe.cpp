/*
 * Decodes a PNG held in memory with cairo and looks for expected colours in it. DecodePng feeds
 * the string to cairo through ReadBytes, and ColourNear searches the resulting surface with
 * PixelAt.
 */
#include "servers/mapgen/testing/png_probe.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace hodomex {

namespace {

struct PngSource {
    const std::string* bytes;
    size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    // The position never passes the end, so the subtraction cannot wrap; a truncated picture
    // becomes a read error.
    if (source->bytes->size() - source->at < length) return CAIRO_STATUS_READ_ERROR;
    memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface DecodePng(const std::string& png) {
    PngSource source{&png};
    Surface surface(cairo_image_surface_create_from_png_stream(ReadBytes, &source));
    // On failure cairo returns a surface in an error state, not null.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

// The coordinates must lie inside the surface. Pixels are read as whole 32-bit words in native
// byte order, with red in bits 16 to 23.
Colour PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel = 0;
    memcpy(&pixel, row + 4 * x, 4);
    return Colour{static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel)};
}

// Radius 1 searches 3 x 3 pixels, and the tolerance applies to each channel separately.
bool ColourNear(cairo_surface_t* surface, double x, double y, Colour colour, int radius, int tolerance) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Floor puts -0.5 in pixel -1, where a plain cast would give 0.
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    for (int py = cy - radius; py <= cy + radius; ++py) {
        for (int px = cx - radius; px <= cx + radius; ++px) {
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const Colour c = PixelAt(surface, px, py);
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace hodomex

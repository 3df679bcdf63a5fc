// Owning handles for cairo objects.
#pragma once

#include <cairo.h>

#include <memory>

namespace hodomex {

// Releases a cairo surface through cairo's own call, which drops one reference, when the owning
// Surface handle is reset or destroyed.
struct DestroySurface {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct DestroyContext {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, DestroySurface>;
using Context = std::unique_ptr<cairo_t, DestroyContext>;

}  // namespace hodomex

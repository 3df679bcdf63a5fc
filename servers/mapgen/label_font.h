// The font of map labels and marker numbers, loaded straight from its
// TrueType file with FreeType: a CGI process then starts without reading the
// system's font configuration.
#pragma once

#include <cairo.h>

#include <string>

namespace hodomex {

class LabelFont {
public:
    // Falls back to cairo's own "DejaVu Sans" when the file cannot be loaded.
    explicit LabelFont(const std::string& fontFile);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Makes this font, at `size` pixels, the current font of `cr`.
    void Select(cairo_t* cr, double size) const;
    bool FromFile() const { return fromFile_; }

private:
    cairo_font_face_t* face_ = nullptr;  // one reference, released in the destructor
    bool fromFile_ = false;
};

}  // namespace hodomex

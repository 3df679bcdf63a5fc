#include "servers/mapgen/label_font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/log.h"

namespace hodomex {

namespace {

// One FreeType library for the process; faces made from it may outlive any
// one LabelFont while cairo still caches them.
FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

LabelFont::LabelFont(const std::string& fontFile) {
    FT_Face ftFace = nullptr;
    if (FT_Library library = FreeType(); library && FT_New_Face(library, fontFile.c_str(), 0, &ftFace) == 0) {
        face_ = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        // cairo releases the FreeType face when its own face goes.
        if (cairo_font_face_set_user_data(face_, &kFaceKey, ftFace, DoneFace) == CAIRO_STATUS_SUCCESS) {
            fromFile_ = true;
            return;
        }
        cairo_font_face_destroy(face_);
        FT_Done_Face(ftFace);
    }
    LogError("map labels: cannot load font %s", fontFile.c_str());
    face_ = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}

LabelFont::~LabelFont() { cairo_font_face_destroy(face_); }

void LabelFont::Select(cairo_t* cr, double size) const {
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, size);
}

}  // namespace hodomex

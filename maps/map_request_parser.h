// Reads a map request text back into its parts: the reverse of
// CKXMapGenRequest's writers (map_gen_request.h documents the entries), for
// the map server, which draws what the program asks for. It reads map
// request texts, link request texts and key texts ("KXMapKey:KEY" with a
// client id entry).
//
// Entries the parser does not know (click-through keys, display types, extra
// text) are kept verbatim. A name in a POI entry may hold ';': the name ends
// at the first ';' that ends the text or is followed by another entry's
// keyword and ':'. Positions stay in the number form of the text.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text_string.h"
#include "maps/number_form.h"

namespace hodomex {

struct MapTextPOI {
    MapPoint position;
    int32_t number = 0;  // 0: the entry carries no number
    int32_t iconId = 0;
    String name;  // with its commas unescaped

    friend bool operator==(const MapTextPOI& a, const MapTextPOI& b) {
        return a.position == b.position && a.number == b.number && a.iconId == b.iconId &&
               a.name.EqualsExactly(b.name);
    }
};

struct ParsedMapRequest {
    bool hasMapEntry = false;
    MapPoint centre;
    int32_t zoomField = 0;  // the zoom less one in a map request, the zoom in a link request
    int32_t width = 0;
    int32_t height = 0;
    int32_t quality = 2;  // 0 LOW, 1 MEDIUM, 2 none
    std::vector<MapTextPOI> pois;  // POI entries then icon entries, as written
    bool iconTitles = false;
    bool errorTypeText = false;
    std::vector<MapPoint> shapePoints;  // absolute, every point the text carries
    String mapKey;  // of a "KXMapKey:" entry
    bool hasClientId = false;
    int32_t clientId = 0;
    std::vector<String> otherEntries;  // each with its ';'
};

// Longest text, most shape points and most POI entries that are read.
inline constexpr size_t kMaxMapTextLength = 16u << 20;
inline constexpr size_t kMaxMapTextItems = 1000000;

// Fills `request` from the text; on failure answers false with the reason
// in `error` (what was read before stays in `request`).
bool ParseMapRequest(const String& text, ParsedMapRequest& request, String& error);

}  // namespace hodomex

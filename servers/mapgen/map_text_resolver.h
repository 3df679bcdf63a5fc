// Turns the text of an image service request into the one map it asks for.
// Texts come in two forms:
//
//   image texts  end in a client id entry; their map entry carries the zoom
//                less one. "KXMapKey:" + key stands for a whole stored image
//                text.
//   link texts   have no client id entry and carry the zoom itself; they ask
//                for the interactive map page. "BorvelUrlKey:" + key (its
//                last entry may lack the ';') stands for a stored link text.
//
// Either may hold stored parts: "BorvelPOIKey:" + key + ";" (POI entries and
// display types) and "ShapePtsKey:" + key + ";" (a shape entry), as the
// program's click-through set-up makes them, and "BorvelUrlKey:" + key, whose
// map entry gives way to one of the text's own. So the map page can ask for
// its image and its neighbours with the same short references.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "maps/map_request_parser.h"
#include "servers/mapgen/cgi_io.h"

namespace hodomex {

class KeyStore;

struct ResolvedMap {
    ParsedMapRequest request;  // every part, with the stored ones read in
    bool isLink = false;       // a link text: answer the map page
    int zoom = 0;              // 1 to 10 when the map entry is sound
    // The text after its leading map entry, unresolved: what the map page
    // repeats after a map entry of its own.
    std::string rest;
};

// The unscrambled form of a request value: link texts arrive as written,
// image texts scrambled. A scrambled text never starts with an entry
// keyword, since the scrambler changes every letter.
std::string RequestText(const std::string& value);

// Resolves `text`; on failure answers false with the HTTP error (400 for a
// text or key that cannot be read, 404 for an unknown key, 503 when the store
// cannot be reached).
bool ResolveMapText(const std::string& text, const std::function<std::unique_ptr<KeyStore>()>& openKeyStore,
                    ResolvedMap& resolved, HttpAnswer& error);

}  // namespace hodomex

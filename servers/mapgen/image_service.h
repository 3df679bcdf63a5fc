// The image service (the program's MapGenPath). Request: a GET whose query
// (or a form POST whose body) holds "KXMapGenRequest=" and a value that,
// URL-decoded, is a scrambled image text or a link text as written
// (map_text_resolver.h has both forms). An image text is answered with a PNG
// of the map entry's size showing the area that the program's map geometry
// gives for its centre and zoom; a link text with the interactive map page
// of that area (map_page.h). Bad input is answered with 400, an unknown key
// with 404, a key store that cannot be reached or no free drawing slot
// with 503; past a bound of the settings' (size, route points, POIs) 400.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "servers/mapgen/cgi_io.h"
#include "servers/mapgen/map_scene.h"
#include "servers/mapgen/mapgen_settings.h"

namespace hodomex {

class BackgroundFile;
class KeyStore;
class LabelFont;
class RoadFile;
struct ParsedMapRequest;

struct ImageServiceContext {
    MapgenSettings settings;
    const BackgroundFile* background = nullptr;  // null: water only
    const LabelFont* font = nullptr;
    const RoadFile* roads = nullptr;  // null: no roads
    // Opens the key store; called only for a request that names a key.
    std::function<std::unique_ptr<KeyStore>()> openKeyStore;
};

// The value of the first "KXMapGenRequest" parameter of a query, URL-decoded;
// false when there is none.
bool FindMapGenRequest(const std::string& query, std::string& value);

// What a parsed map request text asks to draw at that zoom; false with a
// reason for an absent map entry, an absurd size, zoom or centre.
bool SceneFromRequest(const ParsedMapRequest& request, int zoom, const MapgenSettings& settings, MapScene& scene,
                      double& centreLat, double& centreLng, std::string& reason);

// Where the lock files of the drawing slots lie (draw_slots.h).
std::string DrawLockFolder(const MapgenSettings& settings);

// Draws an image only in one of the settings' drawing slots; 503 when none
// came free in time.
HttpAnswer AnswerImageRequest(const CgiInput& input, ImageServiceContext& context);

}  // namespace hodomex

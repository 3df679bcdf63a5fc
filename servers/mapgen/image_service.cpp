/*
 * Turns one web request into an HTTP answer: a PNG of the map, an HTML page for a link text, or an
 * error. The request's parameter is found and decoded, resolved to a parsed map text, and checked
 * and converted into a scene in degrees with markers sorted by kind. A link text is answered at
 * that point; an image text must first obtain a drawing slot, which is held while the renderer
 * works. Each step that fails ends the request with its own status and reason, so later steps can
 * rely on checked sizes, zoom and centre.
 */
#include "servers/mapgen/image_service.h"

#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/text_string.h"
#include "base/url_encode.h"
#include "maps/map_request_parser.h"
#include "servers/mapgen/draw_slots.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_page.h"
#include "servers/mapgen/map_renderer.h"
#include "servers/mapgen/map_text_resolver.h"

namespace hodomex {

namespace {

constexpr std::string_view kParameter = "KXMapGenRequest";
// Maneuver icons are 600 + the maneuver's number within its leg (mod 100).
constexpr int kFirstManeuverIcon = 600;
constexpr int kLastManeuverIcon = 700;
// Stop k of a trip (from 1) is drawn with the icon 800 + k.
constexpr int kFirstStopIcon = 801;
constexpr int kLastStopIcon = 899;

// Positions arrive as whole ten-thousandths of a degree: 407128 becomes 40.7128.
double Degrees(int32_t numberForm) { return numberForm / 10000.0; }

SceneMarker MarkerFor(const MapTextPOI& poi, const MapgenSettings& settings) {
    SceneMarker marker;
    marker.position = ScenePoint{Degrees(poi.position.latitude), Degrees(poi.position.longitude)};
    marker.iconId = poi.iconId;
    marker.name = poi.name.str();
    marker.number = poi.number;
    // The two configured icons are tested before the number ranges, so a setting that falls inside
    // a range still marks the trip's end. An icon that matches nothing keeps the marker's default
    // kind and the number from the text.
    if (poi.iconId == settings.originIcon) {
        marker.kind = MarkerKind::Origin;
    } else if (poi.iconId == settings.destinationIcon) {
        marker.kind = MarkerKind::Destination;
    } else if (poi.iconId >= kFirstManeuverIcon && poi.iconId <= kLastManeuverIcon) {
        marker.kind = MarkerKind::Maneuver;
        // Icon 605 gives number 5, replacing the number the text carried.
        marker.number = poi.iconId - kFirstManeuverIcon;
    } else if (poi.iconId >= kFirstStopIcon && poi.iconId <= kLastStopIcon) {
        marker.kind = MarkerKind::Stop;
        // Stops count from 1: icon 801 gives 1 and 808 gives 8.
        marker.number = poi.iconId - kFirstStopIcon + 1;
    }
    return marker;
}

}  // namespace

std::string DrawLockFolder(const MapgenSettings& settings) {
    if (!settings.drawLockFolder.empty()) return settings.drawLockFolder;
    // The SQLite store's folder is one the service may write to; with a
    // shared server store there may be none beside the program.
    if (!EqualsIgnoreCase(settings.keyStore, "sqlite")) {
        // The overload with an error code reports failure instead of throwing, so a system without
        // a usable temporary folder falls back to the current one.
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        return error ? std::string(".") : temporary.string();
    }
    const std::string folder = std::filesystem::path(settings.keyDatabase).parent_path().string();
    // A bare file name such as "keys.sqlite" has no parent path; its folder is the current one.
    return folder.empty() ? "." : folder;
}

bool FindMapGenRequest(const std::string& query, std::string& value) {
    size_t start = 0;
    // The bound includes the size itself, so an empty query or one ending in '&' yields a last
    // empty piece, which is skipped for lack of '='. Start then moves past the size and the loop
    // ends.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string_view piece(query.data() + start, end - start);
        // Advanced before the test below, since its continue would otherwise look at the same
        // piece forever.
        start = end + 1;
        const size_t equals = piece.find('=');
        // The name is compared without regard to case and before any decoding; only the value is
        // decoded. The split is at the first '=', so further ones stay in the value, and an empty
        // value still counts as found.
        if (equals == std::string_view::npos || !EqualsIgnoreCase(piece.substr(0, equals), kParameter)) continue;
        value = UrlDecode(String(piece.substr(equals + 1))).str();
        return true;
    }
    return false;
}

// All checks come before the scene is touched, so on false it keeps its former content. The centre
// outputs may already be set when the centre itself is refused.
bool SceneFromRequest(const ParsedMapRequest& request, int zoom, const MapgenSettings& settings, MapScene& scene,
                      double& centreLat, double& centreLng, std::string& reason) {
    if (!request.hasMapEntry) {
        reason = "The map text has no KXMap entry.";
        return false;
    }
    if (request.width < 1 || request.height < 1 || request.width > settings.maxWidth ||
        request.height > settings.maxHeight) {
        reason = "The map size is outside 1x1 to " + std::to_string(settings.maxWidth) + "x" +
                 std::to_string(settings.maxHeight) + ".";
        return false;
    }
    if (zoom < 1 || zoom > 10) {
        reason = "The zoom level is outside 1 to 10.";
        return false;
    }
    if (request.shapePoints.size() > static_cast<size_t>(settings.maxShapePoints)) {
        reason = "The map has " + std::to_string(request.shapePoints.size()) + " route points; at most " +
                 std::to_string(settings.maxShapePoints) + " are drawn.";
        return false;
    }
    if (request.pois.size() > static_cast<size_t>(settings.maxMapPois)) {
        reason = "The map has " + std::to_string(request.pois.size()) + " POIs and icons; at most " +
                 std::to_string(settings.maxMapPois) + " are drawn.";
        return false;
    }
    centreLat = Degrees(request.centre.latitude);
    centreLng = Degrees(request.centre.longitude);
    if (centreLat < -90 || centreLat > 90 || centreLng < -180 || centreLng > 180) {
        reason = "The map centre is not a position on the earth.";
        return false;
    }
    scene = MapScene{};
    scene.width = request.width;
    scene.height = request.height;
    // Quality 0 is low and 1 is medium; every other number draws in full detail.
    scene.detail = request.quality == 0 ? MapDetail::Low : request.quality == 1 ? MapDetail::Medium : MapDetail::Full;
    scene.route.reserve(request.shapePoints.size());
    for (const MapPoint& p : request.shapePoints) {
        scene.route.push_back(ScenePoint{Degrees(p.latitude), Degrees(p.longitude)});
    }
    // Points of interest first, the trip's ends and maneuvers on top.
    for (const MapTextPOI& poi : request.pois) {
        const SceneMarker marker = MarkerFor(poi, settings);
        if (marker.kind == MarkerKind::Poi) scene.markers.push_back(marker);
    }
    // A second pass over the same list keeps the text's order within each group: with the origin,
    // a stop and then a POI in the text, the markers become POI, origin, stop.
    for (const MapTextPOI& poi : request.pois) {
        const SceneMarker marker = MarkerFor(poi, settings);
        if (marker.kind != MarkerKind::Poi) scene.markers.push_back(marker);
    }
    return true;
}

HttpAnswer AnswerImageRequest(const CgiInput& input, ImageServiceContext& context) {
    // Browsers GET the image; a form POST of the same parameter is taken too.
    if (input.method != "GET" && input.method != "POST") return ErrorAnswer(405, "Use GET.");
    std::string value;
    // A POST is searched in its body alone; a parameter in its query string is not seen.
    if (!FindMapGenRequest(input.method == "POST" ? input.body : input.query, value)) {
        return ErrorAnswer(400, "The request has no KXMapGenRequest.");
    }

    ResolvedMap resolved;
    HttpAnswer failure;
    if (!ResolveMapText(RequestText(value), context.openKeyStore, resolved, failure)) return failure;

    MapScene scene;
    double centreLat = 0, centreLng = 0;
    std::string reason;
    // Runs for link texts as well, so the page is held to the same bounds on size, zoom, centre
    // and point counts as the image.
    if (!SceneFromRequest(resolved.request, resolved.zoom, context.settings, scene, centreLat, centreLng, reason)) {
        return ErrorAnswer(400, reason);
    }
    // Answered before a slot is taken: building the page draws nothing, so it neither waits for
    // nor uses up a turn.
    if (resolved.isLink) {
        const MapPageView view{centreLat, centreLng, resolved.zoom, scene.width, scene.height,
                               resolved.request.quality, resolved.rest};
        return HttpAnswer{200, "text/html; charset=utf-8", MapPageHtml(view, context.settings.mapGenPath)};
    }
    // Lives until the function returns, so the lock covers the whole rendering and its destructor
    // frees the slot on each way out.
    DrawSlot slot;
    const SlotOutcome turn = slot.Take(DrawLockFolder(context.settings), context.settings.maxDrawing,
                                       std::chrono::seconds(context.settings.drawWaitSeconds));
    if (turn == SlotOutcome::Busy) return ErrorAnswer(503, "The map server is busy; try again in a moment.");
    if (turn == SlotOutcome::Failed) return ErrorAnswer(503, "The map server cannot draw maps now.");
    // The font is dereferenced here, so the caller must have set it; background and roads are
    // passed as pointers and may be null.
    const MapRenderer renderer(context.background, *context.font, context.roads);
    std::string png = renderer.RenderPng(scene, MapFrame(centreLat, centreLng, scene.width, scene.height, resolved.zoom));
    // An empty result is the renderer's sign of failure and must not go out as a PNG with status
    // 200.
    if (png.empty()) return ErrorAnswer(500, "The map could not be drawn.");
    HttpAnswer answer{200, "image/png", std::move(png)};
    return answer;
}

}  // namespace hodomex

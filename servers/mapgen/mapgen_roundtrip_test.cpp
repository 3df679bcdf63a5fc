// Round trips through the real web server: the program's own map requests
// and key client fetch keys from the key service, and the image URLs they
// make are fetched from the image service and read back as pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/place.h"
#include "maps/map_gen_request.h"
#include "maps/map_key_client.h"
#include "maps/map_url_settings.h"
#include "base/url_encode.h"
#include "services/http_client.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/map_palette.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_projection.h"
#include "servers/mapgen/road_style.h"
#include "servers/mapgen/testing/map_web_server.h"
#include "servers/mapgen/testing/png_probe.h"
#include "servers/mapgen/testing/road_fixture.h"
#include "servers/mapgen/draw_slots.h"
#include "map_geometry/map_geometry.h"

namespace hodomex {
namespace {

constexpr const char* kIni =
    "[MAPGEN]\n"
    "KeyDatabase = @FOLDER@/keys.sqlite\n"
    "BackgroundFile = @FOLDER@/background.hmg\n"
    "RoadFile = @FOLDER@/roads.hmr\n"
    "OriginIcon = 1\n"
    "DestinationIcon = 2\n"
    "MaxWidth = 1024\n"
    "MaxHeight = 1024\n"
    "MaxShapePoints = 100000\n"
    "MaxMapPOIs = 40\n"
    "MaxDrawing = 2\n"
    "DrawWait = 1\n";

struct Fetched {
    int status = 0;
    std::string body;
};

// Image URLs are fetched as a browser does, with a GET; the key service is
// reached through the program's HTTP client, which posts a query.
Fetched Fetch(const String& url) {
    const std::string text = url.str();
    const size_t path = text.find("/kx");
    // The '?' belongs to the test: "/kxmapgend?" is a different path and takes the client branch
    // further down.
    if (text.find("/kxmapgen?") != std::string::npos && path != std::string::npos) {
        const int port = atoi(text.c_str() + text.rfind(':', path) + 1);
        const HttpReply reply = HttpGet(port, text.substr(path));
        return Fetched{reply.status, reply.body};
    }
    HttpClient client(url);
    client.SetTimeout(30);
    Fetched fetched;
    fetched.status = client.Execute();
    char buffer[65536];
    // A block size of 0 or less ends the reading, so a failed read leaves the body with what had
    // arrived by then.
    for (int n; (n = client.ReadBlock(buffer, sizeof buffer)) > 0;) fetched.body.append(buffer, static_cast<size_t>(n));
    return fetched;
}

std::unique_ptr<Place> IconPlace(double lat, double lng, int iconId, const char* name) {
    auto place = std::make_unique<Place>();
    place->position = LatLng(lat, lng);
    place->iconId = iconId;
    place->name = name;
    return place;
}

// Where the map geometry puts a position on a map.
PixelPoint GridPixel(const LatLng& at, const LatLng& centre, int w, int h, int zoom) {
    const GridWindow window = PixelWindow(w, h, ToGrid(centre.Longitude(), centre.Latitude()), ZoomScale(zoom));
    const GridPoint p = ToGrid(at.Longitude(), at.Latitude());
    return PixelPoint{double(p.x - window.left) * w / (window.right - window.left),
                      double(p.y - window.top) * h / (window.bottom - window.top)};
}

class MapRoundTrip : public ::testing::Test {
protected:
    // The server comes first because its folder is where the data files go, and its port is needed
    // for the settings. Both files are in place before a test sends its first request.
    void SetUp() override {
        std::string reason;
        server_ = MapWebServer::Start(kIni, reason);
        ASSERT_TRUE(server_) << reason;
        Geography land;
        GeoLevel level;
        // One rectangle of land, closed by repeating its first corner, covers the centres used by
        // the tests, so a pixel without a route, road or icon there has the land colour.
        AddFeature(level, FeatureKind::Land, {{-130, 20}, {-60, 20}, {-60, 55}, {-130, 55}, {-130, 20}});
        land.levels.push_back(level);
        ASSERT_TRUE(WriteBackgroundFile((server_->Folder() / "background.hmg").string(), land));
        ASSERT_TRUE(WriteRoadFixture((server_->Folder() / "roads.hmr").string(), roads_));

        // Settings and key client are shared by the whole process. Starting from fresh ones keeps
        // requests of an earlier test out of the counts and positions checked here, and the new
        // addresses must be set after the reset.
        ResetMapUrlSettings();
        ResetMapKeyClient();
        MapUrlSettings& settings = GetMapUrlSettings();
        settings.mapGenPath = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/kxmapgen";
        settings.keyServerHost = "127.0.0.1";
        settings.keyServerPort = server_->Port();
    }
    void TearDown() override {
        // Leaves no settings behind that point to a server about to go away with the fixture.
        ResetMapUrlSettings();
        ResetMapKeyClient();
    }

    String BaseUrl() const { return String("http://127.0.0.1:") + String(server_->Port()); }

    std::unique_ptr<MapWebServer> server_;
    // Used both to write the road file and to work out where its roads must appear in a picture.
    const RoadFixture roads_;
};

// A trip map as the trip pages make it: the two ends as icons and a route
// of `points` shape points along a gentle curve.
std::unique_ptr<CKXMapGenRequest> TripMap(const LatLng& centre, int w, int h, int zoom, int points, double span) {
    auto map = std::make_unique<CKXMapGenRequest>(12345, w, h, centre, zoom);
    std::vector<LatLng> shape;
    for (int i = 0; i < points; ++i) {
        // A single point would divide by zero, so it gets the start position.
        const double t = points > 1 ? double(i) / (points - 1) : 0;
        shape.emplace_back(centre.Latitude() - span / 2 + span * t, centre.Longitude() - span + 2 * span * t);
    }
    map->AddShapePoints(shape);
    // Icon 1 at the first point and icon 2 at the last match OriginIcon and DestinationIcon in the
    // server's settings, which is why the tests look for the origin and destination colours there.
    map->AddIcon(IconPlace(shape.front().Latitude(), shape.front().Longitude(), 1, "Home"));
    map->AddIcon(IconPlace(shape.back().Latitude(), shape.back().Longitude(), 2, "Office"));
    return map;
}

// Makes one map whose text must be exchanged for a key and one whose text fits the URL, then
// checks both pictures by size and by the colours at computed positions. Both maps exist before
// the one call that fetches keys, and their URLs are read only after it.
TEST_F(MapRoundTrip, LongAndShortMapsOfOnePageComeBackAsThePicturesTheyDescribe) {
    const LatLng centre(39.74, -104.99);
    // A long overview (its text needs a key) and a short place map (direct).
    auto overview = TripMap(centre, 400, 300, 6, 600, 0.2);
    auto place = TripMap(centre, 250, 200, 8, 3, 0.006);
    CKXMapRequest::FetchAllMapKeys();
    ASSERT_NE(overview->mapUrl.Find("KXMapGenRequest="), String::npos);
    EXPECT_LT(overview->mapUrl.Length(), 200) << "the long text went by key";
    EXPECT_GT(place->mapUrl.Length(), 200) << "the short text went in the URL";

    struct Expect {
        CKXMapGenRequest* map;
        int width, height;
    } const maps[] = {{overview.get(), 400, 300}, {place.get(), 250, 200}};
    for (const Expect& e : maps) {
        SCOPED_TRACE(e.width);
        const Fetched fetched = Fetch(e.map->mapUrl);
        // An assertion, since the body of an error answer is no picture to decode; the body is
        // printed instead.
        ASSERT_EQ(fetched.status, 200) << fetched.body;
        const Surface picture = DecodePng(fetched.body);
        ASSERT_TRUE(picture);
        EXPECT_EQ(cairo_image_surface_get_width(picture.get()), e.width);
        EXPECT_EQ(cairo_image_surface_get_height(picture.get()), e.height);

        // The map text carries every third point of the long route; each one
        // sent that falls inside the picture lies on the drawn route, and the
        // origin icon covers the first.
        const std::vector<LatLng>& shape = e.map->GetShapePoints();
        // For 600 points the step is 600 / 200 = 3; below 400 points it is 1. It has to match the
        // thinning of the map text, or points that were never sent would be checked.
        const size_t step = shape.size() >= 400 ? shape.size() / 200 : 1;
        const PixelPoint origin = GridPixel(shape.front(), centre, e.width, e.height, e.map->zoom);
        const PixelPoint end = GridPixel(shape.back(), centre, e.width, e.height, e.map->zoom);
        // The end icons reach 9.25 pixels with their ring, so 12 leaves a margin in which the
        // route may be covered.
        auto underIcon = [](PixelPoint a, PixelPoint b) { return std::hypot(a.x - b.x, a.y - b.y) < 12; };
        int checked = 0;
        for (size_t i = 0; i < shape.size(); i += step) {
            const PixelPoint at = GridPixel(shape[i], centre, e.width, e.height, e.map->zoom);
            // Much of a route can lie outside the picture; points within 2 pixels of the edge are
            // left out as well.
            if (at.x < 2 || at.y < 2 || at.x > e.width - 2 || at.y > e.height - 2) continue;
            if (underIcon(at, origin) || underIcon(at, end)) continue;
            EXPECT_TRUE(ColourNear(picture.get(), at.x, at.y, palette::kRoute, 1)) << "point " << i;
            ++checked;
        }
        // Without this the loop could skip all points and the test would pass with nothing looked
        // at.
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(ColourNear(picture.get(), origin.x, origin.y, palette::kOrigin, 1));
        EXPECT_TRUE(ColourNear(picture.get(), end.x, end.y, palette::kDestination, 1));
        EXPECT_TRUE(ColourNear(picture.get(), e.width - 3, 3, palette::kLand, 0));
        if (HasFailure()) {
            FILE* file = fopen((server_->Folder().parent_path() / "mapgen-roundtrip-failure.png").c_str(), "wb");
            fwrite(fetched.body.data(), 1, fetched.body.size(), file);
            fclose(file);
        }
    }
}

// The six maps differ in width (300 to 305) and in points (500 to 550), so their texts differ,
// while the seventh repeats the first one's values. Equal texts must end in equal keys and so in
// equal URLs.
TEST_F(MapRoundTrip, SixLongMapsShareOneKeyExchangeAndARepeatedMapItsKey) {
    const LatLng centre(40.0, -100.0);
    std::vector<std::unique_ptr<CKXMapGenRequest>> maps;
    for (int i = 0; i < 6; ++i) maps.push_back(TripMap(centre, 300 + i, 200, 5, 500 + i * 10, 2.0));
    auto repeated = TripMap(centre, 300, 200, 5, 500, 2.0);  // the same text as the first
    CKXMapRequest::FetchAllMapKeys();
    // The repeated map still counts as a request of its own: positions 0 to 5 are the six maps,
    // and 6 is the repeat compared with 0 below.
    EXPECT_EQ(GetMapKeyClient().RequestCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(GetMapKeyClient().IsKey(i)) << i;
    EXPECT_EQ(GetMapKeyClient().ResultAt(0), GetMapKeyClient().ResultAt(6));
    EXPECT_EQ(repeated->mapUrl, maps[0]->mapUrl);
    for (int i = 0; i < 6; ++i) {
        const Fetched fetched = Fetch(maps[i]->mapUrl);
        ASSERT_EQ(fetched.status, 200);
        const Surface picture = DecodePng(fetched.body);
        ASSERT_TRUE(picture);
        // The width tells the maps apart, so a key mixed up with another map's would show here.
        EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 300 + i);
    }
}

// The map has no route and no icons, so nothing is drawn over the sampled road pixels.
TEST_F(MapRoundTrip, TheImageServiceDrawsThePreparedRoadsItsSettingsName) {
    const LatLng centre(roads_.centreLat, roads_.centreLng);
    CKXMapGenRequest map(12345, 300, 200, centre, 9);
    CKXMapRequest::FetchAllMapKeys();
    const Fetched fetched = Fetch(map.mapUrl);
    ASSERT_EQ(fetched.status, 200) << fetched.body;
    const Surface picture = DecodePng(fetched.body);
    ASSERT_TRUE(picture);
    const MapFrame frame(centre.Latitude(), centre.Longitude(), 300, 200, 9);
    // ToPixel takes longitude first, although the frame's constructor takes latitude first. The
    // motorway is sampled on its latitude a little west of the centre, the street on its longitude
    // a little north of it.
    const PixelPoint motorway = frame.ToPixel(roads_.centreLng - 0.0008, roads_.motorwayLat);
    const PixelPoint street = frame.ToPixel(roads_.streetLng, centre.Latitude() + 0.0006);
    EXPECT_TRUE(ColourNear(picture.get(), motorway.x, motorway.y, StyleOf(routing::RoadClass::Motorway).fill, 1, 40));
    EXPECT_TRUE(ColourNear(picture.get(), street.x, street.y, StyleOf(routing::RoadClass::Residential).fill, 1, 8));
}

// An attribute value as a browser reads it.
std::string HtmlUnescaped(std::string text) {
    const std::pair<const char*, char> entities[] = {{"&#39;", '\''}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                     {"&amp;", '&'}};
    for (const auto& [entity, c] : entities) {
        for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, strlen(entity), 1, c);
    }
    return text;
}

// The value of the first `attribute="..."` after `after` in a page; empty
// when there is none.
std::string Attribute(const std::string& page, const std::string& after, const std::string& attribute) {
    const size_t from = page.find(after);
    // If `after` does not occur, the search is skipped and the position stays npos, which the next
    // line turns into an empty answer.
    const size_t start = from == std::string::npos ? from : page.find(attribute + "=\"", from);
    if (start == std::string::npos) return {};
    // The 2 skips the '=' and the opening quote; for src the value starts 5 characters after the
    // name.
    const size_t value = start + attribute.size() + 2;
    return HtmlUnescaped(page.substr(value, page.find('"', value) - value));
}

// The href of the link labelled `label`.
std::string LinkTo(const std::string& page, const std::string& label) {
    const size_t end = page.find("\">" + label + "</a>");
    if (end == std::string::npos) return {};
    const size_t start = page.rfind("href=\"", end);
    if (start == std::string::npos) return {};
    return HtmlUnescaped(page.substr(start + 6, end - start - 6));
}

TEST_F(MapRoundTrip, LinkKeysOfBothFormsOpenAMapPageOfTheSameArea) {
    const LatLng centre(39.74, -104.99);
    // A long link text goes by key ("BorvelUrlKey:" + key), a short one as written.
    auto keyed = TripMap(centre, 400, 300, 6, 900, 0.2);
    auto direct = TripMap(centre, 300, 200, 8, 3, 0.006);
    for (CKXMapGenRequest* map : {keyed.get(), direct.get()}) {
        // Set before the keys are fetched, so that these maps ask for a link and no picture.
        map->wantMap = false;
        map->wantLink = true;
    }
    CKXMapRequest::FetchAllMapKeys();
    // Confirms that the two maps really cover both forms before their pages are compared.
    ASSERT_EQ(keyed->linkKey.Find("BorvelUrlKey:"), 0u) << keyed->linkKey.str();
    ASSERT_EQ(direct->linkKey.Find("KXMap:"), 0u) << direct->linkKey.str();

    for (CKXMapGenRequest* map : {keyed.get(), direct.get()}) {
        SCOPED_TRACE(map->width);
        // The page is asked for as a form with the hidden field would send it.
        const HttpReply page = HttpGet(server_->Port(), "/kxmapgen?KXMapGenRequest=" + UrlEncode(map->linkKey).str());
        ASSERT_EQ(page.status, 200) << page.body;
        EXPECT_NE(page.body.find("<img src=\"?KXMapGenRequest="), std::string::npos) << page.body;
        EXPECT_NE(page.body.find("Zoom level " + std::to_string(map->zoom) + " of 10"), std::string::npos);

        // Its image is the link's area at the link's own zoom: the route
        // and the origin icon lie where the map geometry puts them.
        const HttpReply image = HttpGet(server_->Port(), "/kxmapgen" + Attribute(page.body, "<img", "src"));
        ASSERT_EQ(image.status, 200) << image.body;
        const Surface picture = DecodePng(image.body);
        ASSERT_TRUE(picture) << image.body.substr(0, 300);
        EXPECT_EQ(cairo_image_surface_get_width(picture.get()), map->width);
        EXPECT_EQ(cairo_image_surface_get_height(picture.get()), map->height);
        const std::vector<LatLng>& shape = map->GetShapePoints();
        const PixelPoint origin = GridPixel(shape.front(), centre, map->width, map->height, map->zoom);
        EXPECT_TRUE(ColourNear(picture.get(), origin.x, origin.y, palette::kOrigin, 1));
        // Index 450 of 900 points lies just past the centre, and index 1 of 3 exactly on it, so
        // the spot is well inside the picture and clear of its edges.
        const PixelPoint middle = GridPixel(shape[shape.size() / 2], centre, map->width, map->height, map->zoom);
        EXPECT_TRUE(ColourNear(picture.get(), middle.x, middle.y, palette::kRoute, 1));

        // Zooming in and moving east ask for pages of the new map entry.
        const HttpReply zoomed = HttpGet(server_->Port(), "/kxmapgen" + LinkTo(page.body, "Zoom in"));
        ASSERT_EQ(zoomed.status, 200) << zoomed.body;
        // The levels go from 6 to 7 and from 8 to 9, both below the limit of 10.
        EXPECT_NE(zoomed.body.find("Zoom level " + std::to_string(map->zoom + 1) + " of 10"), std::string::npos);
        const HttpReply east = HttpGet(server_->Port(), "/kxmapgen" + LinkTo(page.body, "East"));
        ASSERT_EQ(east.status, 200) << east.body;
        const HttpReply eastImage = HttpGet(server_->Port(), "/kxmapgen" + Attribute(east.body, "<img", "src"));
        ASSERT_EQ(eastImage.status, 200);
        const Surface moved = DecodePng(eastImage.body);
        ASSERT_TRUE(moved);
        // Half a map east, the destination (east of the centre) is half a map further left.
        const PixelPoint end = GridPixel(shape.back(), centre, map->width, map->height, map->zoom);
        // Needed for the next check: only a destination right of the middle still has a positive x
        // after moving left by half the width, such as 150 pixels on the 300 pixel map.
        ASSERT_GT(end.x, map->width / 2.0);
        EXPECT_TRUE(ColourNear(moved.get(), end.x - map->width / 2.0, end.y, palette::kDestination, 2));
    }
}

TEST_F(MapRoundTrip, ALinkWithStoredPoiAndShapePartsShowsThem) {
    // As the trip's click-through set-up makes them: the link's POI text and
    // shape text exchanged for keys of their own.
    const LatLng centre(39.74, -104.99);
    auto made = TripMap(centre, 300, 200, 7, 300, 0.02);
    // Plain pointers to places that `made` owns; it lives until the end of the test.
    std::vector<const Place*> ends;
    for (const auto& icon : made->Icons()) ends.push_back(icon.get());
    String poiText, shapeText;
    made->WriteLinkPOIEntries(ends, poiText);
    made->WriteShapePoints(made->GetShapePoints(), shapeText, 1);
    // A client of its own, so that the shared client's queue plays no part.
    CKXMapKeyClient client;
    client.SetKeyServer("127.0.0.1", server_->Port());
    // A limit this low makes both texts go by key, which the assertion after the exchange
    // confirms.
    client.SetMaxUrlLength(10);
    // The order counts: result 0 is the POI key and result 1 the shape key in the link built
    // below.
    client.AddRequest(poiText);
    client.AddRequest(shapeText);
    client.RunExchange();
    ASSERT_TRUE(client.IsKey(0) && client.IsKey(1));

    // This map gets no icons or shape points of its own. The origin and route found in the picture
    // can only come from the two stored parts.
    CKXMapGenRequest link(12345, 300, 200, centre, 7);
    link.linkPOIText = "BorvelPOIKey:" + client.ResultAt(0) + ";KXDisplayType:Gas,3;";
    link.shapeText = "ShapePtsKey:" + client.ResultAt(1) + ";";
    const std::string text = link.BuildLinkRequest().str();
    const HttpReply page = HttpGet(server_->Port(), "/kxmapgen?KXMapGenRequest=" + UrlEncode(String(text)).str());
    ASSERT_EQ(page.status, 200) << page.body;
    const HttpReply image = HttpGet(server_->Port(), "/kxmapgen" + Attribute(page.body, "<img", "src"));
    ASSERT_EQ(image.status, 200) << image.body;
    const Surface picture = DecodePng(image.body);
    ASSERT_TRUE(picture);
    // Expected positions come from `made`, whose centre, size and zoom are the same as the link's.
    const std::vector<LatLng>& shape = made->GetShapePoints();
    const PixelPoint origin = GridPixel(shape.front(), centre, 300, 200, 7);
    const PixelPoint middle = GridPixel(shape[shape.size() / 2], centre, 300, 200, 7);
    EXPECT_TRUE(ColourNear(picture.get(), origin.x, origin.y, palette::kOrigin, 1));
    EXPECT_TRUE(ColourNear(picture.get(), middle.x, middle.y, palette::kRoute, 1));
}

TEST_F(MapRoundTrip, BadLinkRequestsGetClearHttpErrors) {
    // The text is encoded because its separators, such as ';' and ':', have to reach the service
    // as part of one parameter value.
    auto page = [&](const std::string& text) {
        return HttpGet(server_->Port(), "/kxmapgen?KXMapGenRequest=" + UrlEncode(String(text)).str());
    };
    struct Case {
        const char* what;
        std::string text;
        int status;
    } const cases[] = {
        {"unknown link key", "BorvelUrlKey:0123456789abcdef0123", 404},
        {"malformed link key", "BorvelUrlKey:../x", 400},
        {"empty link key", "BorvelUrlKey:", 400},
        {"unknown POI key", "KXMap:397400,-1049900,,,,,,,6,400,300,;BorvelPOIKey:0123456789abcdef0123;", 404},
        {"unknown shape key", "KXMap:397400,-1049900,,,,,,,6,400,300,;ShapePtsKey:0123456789abcdef0123;", 404},
        {"link zoom 0", "KXMap:397400,-1049900,,,,,,,0,400,300,;", 400},
        {"link zoom 11", "KXMap:397400,-1049900,,,,,,,11,400,300,;", 400},
        {"link without a map entry", "KXMap:1,2;", 400},
    };
    // A well-formed key that is not stored gives 404, while a key or map entry that cannot be used
    // gives 400. An empty link key counts as malformed, not as missing.
    for (const Case& c : cases) {
        const HttpReply reply = page(c.text);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        // A failed request must not be answered with a map page, not even one that carries the
        // right status.
        EXPECT_EQ(reply.body.find("<html"), std::string::npos) << c.what;
    }
    // Zoom 10 is a link's most detailed level (an image text would carry 9).
    EXPECT_EQ(page("KXMap:397400,-1049900,,,,,,,10,400,300,;").status, 200);
}

TEST_F(MapRoundTrip, BadRequestsGetClearHttpErrors) {
    auto good = TripMap(LatLng(39.74, -104.99), 200, 150, 6, 3, 0.1);
    const String goodText = good->BuildMapRequest();
    auto image = [&](const String& text) {
        // Only lends its MakeMapUrl, which turns the given text into a URL in place; its own size,
        // centre and zoom have no part in the request.
        CKXMapGenRequest maker(1, 1, 1, LatLng(0, 0), 1);
        String url = text;
        maker.MakeMapUrl(url);
        return Fetch(url);
    };
    // The requests are sent while this table is filled, so all answers are there before the first
    // one is checked. The centre fails because 997400 would be a latitude of 99.74 degrees, as
    // 397400 is 39.74.
    struct Case {
        const char* what;
        Fetched fetched;
        int status;
    } const cases[] = {
        {"unknown key", image("KXMapKey:0123456789abcdef0123;KXClientID:1"), 404},
        {"malformed key", image("KXMapKey:../../etc;KXClientID:1"), 400},
        {"no map entry", image("KXPOI:1,2,,,,,,,,1,x;KXClientID:1"), 400},
        {"not a map text", image("hello"), 400},
        {"absurd size", image("KXMap:397400,-1049900,,,,,,,5,5000,300,;KXClientID:1"), 400},
        {"absurd zoom", image("KXMap:397400,-1049900,,,,,,,42,400,300,;KXClientID:1"), 400},
        {"absurd centre", image("KXMap:997400,-1049900,,,,,,,5,400,300,;KXClientID:1"), 400},
        {"no parameter", Fetch(BaseUrl() + "/kxmapgen?other=1"), 400},
        {"empty key form", Fetch(BaseUrl() + "/kxmapgend?nothing=here"), 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fetched.status, c.status) << c.what << ": " << c.fetched.body;
        // A status alone is not enough: each error must come with some text.
        EXPECT_FALSE(c.fetched.body.empty()) << c.what;
    }
    // The good text itself is drawn.
    EXPECT_EQ(image(goodText).status, 200);
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// A route of 100,000 shape points: its map text is thinned, its link text
// carries every point (some 400 kB). Both get their keys in the page's
// one exchange, with the short map beside them, and the map and the link's
// page are served.
TEST_F(MapRoundTrip, ARouteOfAHundredThousandShapePointsKeepsEveryKey) {
    const LatLng centre(40.0, -100.0);
    auto longRoute = TripMap(centre, 400, 300, 5, 100000, 2.0);
    // The picture is still wanted too, so this one map needs keys for two texts.
    longRoute->wantLink = true;
    auto shortMap = TripMap(centre, 300, 200, 5, 500, 2.0);
    // Makes sure the link text really is large before the exchange is put to the test.
    ASSERT_GT(longRoute->BuildLinkRequest().Length(), 300000);
    CKXMapRequest::FetchAllMapKeys();
    for (CKXMapGenRequest* map : {longRoute.get(), shortMap.get()}) {
        SCOPED_TRACE(map->width);
        const Fetched fetched = Fetch(map->mapUrl);
        ASSERT_EQ(fetched.status, 200) << fetched.body;
        const Surface picture = DecodePng(fetched.body);
        ASSERT_TRUE(picture);
        EXPECT_EQ(cairo_image_surface_get_width(picture.get()), map->width);
    }
    // If the exchange failed, this could be the whole link text, so only its first 200 characters
    // are printed.
    ASSERT_EQ(longRoute->linkKey.Find("BorvelUrlKey:"), 0u) << longRoute->linkKey.str().substr(0, 200);
    const HttpReply page = HttpGet(server_->Port(), "/kxmapgen?KXMapGenRequest=" + UrlEncode(longRoute->linkKey).str());
    EXPECT_EQ(page.status, 200) << page.body.substr(0, 300);
}

}  // namespace
}  // namespace hodomex

namespace hodomex {
namespace {

// A map text with `points` route points and `pois` POIs, stored at the key
// service as the program stores a long one; answers its image's status.
int StoredImageStatus(int port, int width, int points, int pois) {
    std::string text = "KXMap:397400,-1049900,,,,,,,5," + std::to_string(width) + ",300,;";
    for (int i = 0; i < pois; ++i) text += "KXPOI:397400," + std::to_string(-1049900 + i * 10) + ",,,,,,,,30,Stop;";
    text += "KXShapePoints:RELATIVE,397000,-1050000";
    for (int i = 1; i < points; ++i) text += i % 2 ? ",3,1" : ",-2,1";
    text += ";KXClientID:1";
    CKXMapKeyClient client;
    client.SetKeyServer("127.0.0.1", port);
    client.SetMaxUrlLength(100);
    client.AddRequest(String(text));
    client.RunExchange();
    if (!client.IsKey(0)) return -1;
    CKXMapGenRequest maker(1, 1, 1, LatLng(0, 0), 1);
    String url = "KXMapKey:" + client.ResultAt(0);
    maker.MakeMapUrl(url);
    return Fetch(url).status;
}

// The bounds of one image's work, from the settings (kIni): a map past one
// is refused, one at every bound drawn.
TEST_F(MapRoundTrip, AMapPastABoundOfItsWorkIsRefused) {
    struct Case {
        const char* what;
        int width, points, pois, status;
    } const cases[] = {
        {"at every bound", 1024, 100000, 40, 200},
        {"one route point more", 1024, 100001, 40, 400},
        {"one POI more", 1024, 10, 41, 400},
        {"one pixel wider", 1025, 10, 2, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredImageStatus(server_->Port(), c.width, c.points, c.pois), c.status) << c.what;
    }
}

// With every drawing slot held (here by the test process itself), an image
// waits its DrawWait and answers busy; with a slot free it is drawn.
TEST_F(MapRoundTrip, WithEveryDrawingSlotHeldAnImageAnswersBusy) {
    auto map = TripMap(LatLng(39.74, -104.99), 200, 150, 6, 3, 0.1);
    CKXMapRequest::FetchAllMapKeys();
    DrawSlot first, second;
    const std::string folder = server_->Folder().string();
    ASSERT_EQ(first.Take(folder, 1, std::chrono::milliseconds(0)), SlotOutcome::Taken);
    // Slot 0 is held; the second slot is the other file.
    ASSERT_EQ(second.Take(folder, 2, std::chrono::milliseconds(0)), SlotOutcome::Taken);
    const Fetched busy = Fetch(map->mapUrl);
    EXPECT_EQ(busy.status, 503);
    EXPECT_NE(busy.body.find("busy"), std::string::npos) << busy.body;
    second.Release();
    EXPECT_EQ(Fetch(map->mapUrl).status, 200);
}

}  // namespace
}  // namespace hodomex

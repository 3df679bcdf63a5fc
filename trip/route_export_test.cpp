// The route's downloads: both documents read back by strict readers (expat
// for GPX, the JSON library for GeoJSON) carry the same ends, instructions
// and track, whatever bytes the names hold.
#include <expat.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "trip/geojson_writer.h"
#include "trip/gpx_writer.h"
#include "trip/route_download.h"
#include "trip/route_export.h"

namespace hodomex {
namespace {

// What a GPX reader sees: each element's path and its position, and the
// text of each <name>.
struct GpxElement {
    std::string path;  // "gpx/rte/rtept"
    // Kept as text, and empty for an element without these attributes.
    std::string lat, lon;
    std::string name;  // of the element's <name> child
    std::string type;  // of its <type> child
};

// Both the parser's working state and its result. Elements are listed in the order in which they
// open, while open is a stack of names from the root down to the current element.
struct GpxReading {
    std::vector<GpxElement> elements;
    std::vector<std::string> open;
    // Character data since the last start tag. Expat may deliver the text of one element in
    // several pieces, so they are collected here until the end tag.
    std::string text;
    std::string namespaceUri;
    std::string version;
};

// Expat calls this for each start tag, with the pointer given to XML_SetUserData as data.
void StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& reading = *static_cast<GpxReading*>(data);
    std::string local = name;
    // The namespace parser reports a name as URI, separator and local name. The last separator is
    // the one to split at, since a URI could contain the character too.
    if (const size_t sep = local.rfind('|'); sep != std::string::npos) {
        // The stack is still empty at the root element, so the URI recorded is that of the root.
        if (reading.open.empty()) reading.namespaceUri = local.substr(0, sep);
        local = local.substr(sep + 1);
    }
    // Pushed before the path is built, so that the path ends in the element itself: gpx, rte and
    // rtept give "gpx/rte/rtept".
    reading.open.push_back(local);
    reading.text.clear();
    GpxElement element;
    for (const std::string& part : reading.open) element.path += (element.path.empty() ? "" : "/") + part;
    // Names and values alternate in this array and a null pointer ends it, hence the step of two.
    for (const XML_Char** a = attributes; *a; a += 2) {
        if (std::string(a[0]) == "lat") element.lat = a[1];
        if (std::string(a[0]) == "lon") element.lon = a[1];
        if (std::string(a[0]) == "version") reading.version = a[1];
    }
    // Name and type get no entry of their own. That leaves the last entry as their parent when
    // EndElement stores the text, provided that they come before the parent's other children, as
    // in a route whose name precedes its points.
    if (local != "name" && local != "type") reading.elements.push_back(element);
}

void EndElement(void* data, const XML_Char*) {
    auto& reading = *static_cast<GpxReading*>(data);
    if (reading.open.back() == "name") reading.elements.back().name = reading.text;
    if (reading.open.back() == "type") reading.elements.back().type = reading.text;
    // Undoes the push in StartElement. Expat reports an end for an empty-element tag too, so the
    // two stay in step.
    reading.open.pop_back();
}

// The text is not null-terminated, so the length has to be used.
void Text(void* data, const XML_Char* text, int length) {
    static_cast<GpxReading*>(data)->text.append(text, static_cast<size_t>(length));
}

// The document read by expat, which refuses anything that is not
// well-formed XML; fails the test on an error.
GpxReading ReadGpx(const std::string& document) {
    GpxReading reading;
    // The separator has to match the one StartElement splits at. The unique_ptr frees the parser
    // on each way out of the function.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8", '|'),
                                                                         &XML_ParserFree);
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), Text);
    // XML_TRUE marks this as the last piece of input, so a document that breaks off with open
    // elements is an error and not a wait for more.
    const XML_Status status =
        XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE);
    EXPECT_EQ(status, XML_STATUS_OK) << XML_ErrorString(XML_GetErrorCode(parser.get())) << " at line "
                                     << XML_GetCurrentLineNumber(parser.get()) << "\n"
                                     << document;
    return reading;
}

// The path has to match exactly: "gpx/wpt" does not bring in elements below a waypoint. The
// document's order is kept, which the callers index by.
std::vector<GpxElement> ElementsAt(const GpxReading& reading, const std::string& path) {
    std::vector<GpxElement> found;
    for (const GpxElement& element : reading.elements) {
        if (element.path == path) found.push_back(element);
    }
    return found;
}

// Names that a careless writer would let out of their element or string.
const char* const kHostileNames[] = {
    "Joe's <b>Bar</b> & \"Grill\"",
    "</name></wpt><wpt lat=\"0\" lon=\"0\">",
    "$GEO_ORIGIN_CITY @GEO_URL_ENCODE(x) \\ \"}]",
    "tab\there, bell\x07, nul-free \x1b escape",
    "Latin-1 \xe9 and a cut sequence \xe2\x82",
    "Zürich → Köln",
};

// The different prefixes make a name that lands on the wrong point visible. The names are cleaned
// here as GatherRouteExport cleans them, so a strict reader can be expected to return them
// unchanged.
RouteExport SampleRoute(const std::string& name) {
    RouteExport route;
    route.origin = {LatLng(47.066, 9.502), CleanExportText("from " + name)};
    route.destination = {LatLng(47.238, 9.527), CleanExportText("to " + name)};
    route.stops = {{LatLng(47.15, 9.51), CleanExportText("by " + name)}, {LatLng(47.2, 9.52), "Schaan"}};
    route.maneuvers = {{LatLng(47.066, 9.502), CleanExportText("Head north on " + name)},
                       {LatLng(47.15, 9.51), "Turn right."}};
    // Four track points against two maneuvers, so a writer that mixed up the two lists would give
    // the wrong count.
    route.track = {LatLng(47.066, 9.502), LatLng(47.1, 9.505), LatLng(47.15, 9.51), LatLng(47.238, 9.527)};
    return route;
}

TEST(CleanExportText, KeepsUtf8AndDropsWhatXmlCannotCarry) {
    EXPECT_EQ(CleanExportText("Zürich → Köln"), "Zürich → Köln");
    EXPECT_EQ(CleanExportText("a\tb\nc\rd"), "a\tb\nc\rd");
    EXPECT_EQ(CleanExportText("bell\x07!"), "bell!");
    // 0xE9 opens a three-byte sequence, but the text ends there, so the byte is replaced.
    EXPECT_EQ(CleanExportText("caf\xe9"), "caf\xef\xbf\xbd");
    // Replacement goes byte by byte. 0xE2 needs three bytes and two are left, so it gives one
    // mark; then 0x82 cannot start a sequence and gives a second.
    EXPECT_EQ(CleanExportText("cut \xe2\x82"), "cut \xef\xbf\xbd\xef\xbf\xbd");
    // Overlong forms and surrogates are not UTF-8 either.
    EXPECT_EQ(CleanExportText("\xc0\xaf"), "\xef\xbf\xbd\xef\xbf\xbd");
    // After 0xED the second byte may be 0x9F at most, so 0xA0 fails. The other two bytes cannot
    // start a sequence, which makes three marks.
    EXPECT_EQ(CleanExportText("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(GpxWriter, EveryNameComesBackAsWrittenFromAStrictReader) {
    for (const char* hostile : kHostileNames) {
        const RouteExport route = SampleRoute(hostile);
        // The title is passed without cleaning, so the writer itself has to deal with its stray
        // bytes; otherwise expat would refuse the document.
        const GpxReading gpx = ReadGpx(WriteGpx(route, std::string("trip ") + hostile));
        EXPECT_EQ(gpx.namespaceUri, "http://www.topografix.com/GPX/1/1");
        EXPECT_EQ(gpx.version, "1.1");
        // The ends and the stops between them, in the order visited.
        const std::vector<GpxElement> waypoints = ElementsAt(gpx, "gpx/wpt");
        // One origin, two stops and one destination. The name that imitates a waypoint would raise
        // this count if it were written unescaped.
        ASSERT_EQ(waypoints.size(), 4u) << hostile;
        const ExportPoint* expected[] = {&route.origin, &route.stops[0], &route.stops[1], &route.destination};
        const char* types[] = {"origin", "stop", "stop", "destination"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(waypoints[i].name, expected[i]->name) << i;
            EXPECT_EQ(waypoints[i].type, types[i]) << i;
            // Six decimals of the single-precision position.
            EXPECT_NEAR(std::stod(waypoints[i].lat), expected[i]->position.Latitude(), 2e-6) << i;
            EXPECT_NEAR(std::stod(waypoints[i].lon), expected[i]->position.Longitude(), 2e-6) << i;
        }
        const std::vector<GpxElement> routePoints = ElementsAt(gpx, "gpx/rte/rtept");
        ASSERT_EQ(routePoints.size(), 2u) << hostile;
        EXPECT_EQ(routePoints[0].name, route.maneuvers[0].name);
        EXPECT_EQ(routePoints[1].name, "Turn right.");
        EXPECT_EQ(ElementsAt(gpx, "gpx/trk/trkseg/trkpt").size(), 4u);
        EXPECT_EQ(ElementsAt(gpx, "gpx/metadata").size(), 1u);
    }
}

TEST(GpxWriter, KeepsTheSchemaOrderOfWaypointsRouteAndTrack) {
    const GpxReading gpx = ReadGpx(WriteGpx(SampleRoute("x"), "x"));
    std::vector<std::string> topLevel;
    for (const GpxElement& element : gpx.elements) {
        // Keeps direct children of the root. The rfind at 0 is a prefix test, and the search from
        // 4 looks for a deeper level: "gpx/wpt" has no further slash, "gpx/rte/rtept" has one at
        // 7.
        if (element.path.rfind("gpx/", 0) == 0 && element.path.find('/', 4) == std::string::npos) {
            topLevel.push_back(element.path.substr(4));
        }
    }
    // The parentheses around the vector keep the macro from taking the commas in the braces as
    // separate arguments.
    EXPECT_EQ(topLevel, (std::vector<std::string>{"metadata", "wpt", "wpt", "wpt", "wpt", "rte", "trk"}));
}

TEST(GeoJsonWriter, IsAFeatureCollectionOfTheLineTheManeuversAndTheEnds) {
    for (const char* hostile : kHostileNames) {
        const RouteExport route = SampleRoute(hostile);
        // parse throws on anything that is not strict JSON, invalid UTF-8 included.
        const nlohmann::json document = nlohmann::json::parse(WriteGeoJson(route, hostile));
        ASSERT_EQ(document["type"], "FeatureCollection");
        const nlohmann::json& features = document["features"];
        // The terms follow the order of the features: line, origin, two stops, two maneuvers,
        // destination. The indexes below rest on it, with the stops at 2 and 3, the maneuvers at 4
        // and 5 and the destination at 6.
        ASSERT_EQ(features.size(), 1u + 1u + 2u + 2u + 1u) << hostile;
        EXPECT_EQ(features[0]["geometry"]["type"], "LineString");
        EXPECT_EQ(features[0]["geometry"]["coordinates"].size(), 4u);
        // [longitude, latitude]
        EXPECT_NEAR(features[0]["geometry"]["coordinates"][3][0].get<double>(), 9.527, 2e-6);
        EXPECT_NEAR(features[0]["geometry"]["coordinates"][3][1].get<double>(), 47.238, 2e-6);
        EXPECT_EQ(features[1]["properties"]["role"], "origin");
        EXPECT_EQ(features[1]["properties"]["name"], route.origin.name);
        for (size_t i = 0; i < 2; ++i) {
            const nlohmann::json& stop = features[2 + i];
            EXPECT_EQ(stop["properties"]["role"], "stop");
            // Stops are numbered from one, not by their index.
            EXPECT_EQ(stop["properties"]["number"], i + 1);
            EXPECT_EQ(stop["properties"]["name"], route.stops[i].name);
            EXPECT_NEAR(stop["geometry"]["coordinates"][1].get<double>(), route.stops[i].position.Latitude(), 2e-6);
        }
        EXPECT_EQ(features[4]["properties"]["role"], "maneuver");
        EXPECT_EQ(features[4]["properties"]["number"], 1);
        EXPECT_EQ(features[4]["properties"]["name"], route.maneuvers[0].name);
        EXPECT_EQ(features[5]["properties"]["name"], "Turn right.");
        EXPECT_EQ(features[6]["properties"]["role"], "destination");
        EXPECT_EQ(features[6]["geometry"]["type"], "Point");
        for (const nlohmann::json& feature : features) EXPECT_EQ(feature["type"], "Feature");
    }
}

TEST(GeoJsonWriter, ARouteOfOnePointStillHasALine) {
    RouteExport route = SampleRoute("x");
    // Leaves the first point alone. GeoJSON requires at least two positions in a LineString, so
    // the writer has to supply a second one.
    route.track.resize(1);
    const nlohmann::json document = nlohmann::json::parse(WriteGeoJson(route, "x"));
    EXPECT_EQ(document["features"][0]["geometry"]["coordinates"].size(), 2u);
}

TEST(RouteDownload, NamesItsTypeAndItsFile) {
    const RouteExport route = SampleRoute("x");
    const std::string gpx = RouteDownload(DownloadFormat::kGpx, route);
    // An rfind limited to position 0 is a prefix test. The prefix runs on to the XML declaration
    // because nothing may stand before it, so it has to follow the empty line directly.
    EXPECT_EQ(gpx.rfind("Content-type: application/gpx+xml\nContent-Disposition: attachment; filename=\"trip.gpx\"\n\n<?xml", 0), 0u)
        << gpx;
    const std::string geojson = RouteDownload(DownloadFormat::kGeoJson, route);
    EXPECT_EQ(geojson.rfind("Content-type: application/geo+json\nContent-Disposition: attachment; filename=\"trip.geojson\"\n\n{", 0),
              0u)
        << geojson;
}

TEST(RouteDownload, IsAskedForByTheExportField) {
    struct Case {
        const char* query;
        DownloadFormat format;
    };
    for (const Case& c : {Case{"export=gpx", DownloadFormat::kGpx}, Case{"export=geojson", DownloadFormat::kGeoJson},
                          Case{"export=pdf", DownloadFormat::kNone}, Case{"export=", DownloadFormat::kNone},
                          Case{"link=trip", DownloadFormat::kNone}}) {
        // New fields for each query, so that no value is left over from the case before.
        FormFields fields;
        fields.ParseInput(c.query);
        EXPECT_EQ(RequestedDownload(fields), c.format) << c.query;
    }
}

// A trip through two stops: each stop is a waypoint named as an end is,
// in the trip's order, and the track runs through the legs' shared points
// once.
TEST(GatherRouteExport, TakesTheStopsInTheTripsOrderAndOneTrackThroughTheLegs) {
    TripState trip;
    LocationInput origin, destination;
    // With just a city set, the end's name is that city and nothing else.
    origin.place.city = "Vaduz";
    trip.ends[0].kept.position = LatLng(47.14, 9.52);
    destination.place.city = "Ruggell";
    trip.ends[1].kept.position = LatLng(47.24, 9.53);
    const struct {
        const char* city;
        const char* poi;
        double lat;
    } stops[] = {{"Schaan", "", 47.17}, {"Eschen", "Bank of Eschen", 47.21}};
    for (const auto& given : stops) {
        auto stop = std::make_unique<TripStop>();
        stop->input.place.city = given.city;
        stop->input.poiName = given.poi;
        // The latitude is narrowed to float, hence the tolerance in the check on it below.
        stop->state.kept.position = LatLng(static_cast<float>(given.lat), 9.52f);
        trip.stops.push_back(std::move(stop));
    }
    // One maneuver per leg, each leg's shape starting where the last ended.
    const double legEnds[] = {47.14, 47.17, 47.21, 47.24};
    // Three shapes of two points make six, and the points at 47.17 and 47.21 occur twice. Dropping
    // a point equal to the one before it leaves four. The comparison is exact, which works because
    // both copies come from the same number by the same cast.
    for (int leg = 0; leg < 3; ++leg) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetNarrative(("Leg " + std::to_string(leg + 1)).c_str());
        maneuver->GetShape().AddPosition(LatLng(static_cast<float>(legEnds[leg]), 9.52f));
        maneuver->GetShape().AddPosition(LatLng(static_cast<float>(legEnds[leg + 1]), 9.52f));
        trip.maneuvers.Append(std::move(maneuver));
    }

    const RouteExport route = GatherRouteExport(trip, origin, destination);
    EXPECT_EQ(route.origin.name, "Vaduz");
    ASSERT_EQ(route.stops.size(), 2u);
    EXPECT_EQ(route.stops[0].name, "Schaan");
    // The stop's own name comes first, as it differs from the city, and then the city.
    EXPECT_EQ(route.stops[1].name, "Bank of Eschen, Eschen");
    EXPECT_NEAR(route.stops[1].position.Latitude(), 47.21, 1e-5);
    EXPECT_EQ(route.destination.name, "Ruggell");
    ASSERT_EQ(route.maneuvers.size(), 3u);
    EXPECT_EQ(route.maneuvers[2].name, "Leg 3");
    EXPECT_EQ(route.track.size(), 4u);
}

TEST(TrackMiles, SumsTheGreatCirclesBetweenPoints) {
    // The sum starts at the second point, so an empty track and a single point both give zero.
    EXPECT_EQ(TrackMiles({}), 0.0);
    EXPECT_EQ(TrackMiles({LatLng(47, 9)}), 0.0);
    // A degree of latitude is about 69.1 miles on the sphere of 3959 miles.
    EXPECT_NEAR(TrackMiles({LatLng(40, -100), LatLng(40.5, -100), LatLng(41, -100)}), 69.1, 0.1);
}

}  // namespace
}  // namespace hodomex

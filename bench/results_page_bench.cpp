// Expanding the demo site's results page (trip.html with its includes) for
// a trip of 50 maneuvers with three POIs at each and the eleven POI
// categories offered, every page variable answered with text of a typical
// length. Output goes to memory.
#include <benchmark/benchmark.h>

#include <string>

#include "template/table_parser_for_tests.h"

namespace hodomex {
namespace {

// Serves both as the include directory and as the folder of trip.html, so the page and its
// includes come from the same language.
const std::string kPages = std::string(HODOMEX_SITE_DIR) + "/pages/usen";

// Gives the parser its answers before Parse runs. BM_ExpandResultsPage calls it inside the timed
// loop, so this set-up is part of the figure.
void FillResultsHooks(TableParser& parser) {
    parser.includeDirectory = kPages;
    parser.fields.ParseInput(
        "link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_DESTINATION=2+Elm+St&"
        "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&MPOICAT2=1&MPOICAT3=1&LangOpt=usen");
    parser.config.SetString("PgmPath", "/cgi-bin/hodomex", "PARSER");
    parser.config.SetString("ImagePath", "/images", "PARSER");
    for (const char* name : {"results", "overview_results", "turn_results", "isCurrentPOIDescChecked"}) {
        parser.conditions[name] = 1;
    }
    parser.loopItems["trip_directions"] = 50;
    parser.loopItems["maneuver_poi_nested_loop"] = 3;
    // The POI loop runs inside the directions loop and has to begin again at each maneuver: 50
    // times 3 gives 150 POI passes over the page.
    parser.restartingLoops.insert("maneuver_poi_nested_loop");
    parser.loopItems["map_poi_descriptors_loop"] = 11;
    for (const char* name : {"$GEO_ORIGIN_NAME", "$GEO_ORIGIN_ADDRESS", "$GEO_ORIGIN_CITY", "$GEO_DEST_NAME",
                             "$GEO_DEST_ADDRESS", "$GEO_DEST_CITY", "$GEO_NARRATIVE", "$GEO_POIDESC_NAME"}) {
        // One text of typical length stands for all of these; it holds an ampersand and both
        // letter cases.
        parser.outsideVariables[name] = "Turn LEFT onto COUNTY ROAD 117 & go";
    }
    parser.variables["$GEO_TOTAL_TRIP_TIME"] = "1 hour, 4 minutes";
    parser.variables["$GEO_TOTAL_TRIP_DIST"] = "31.2";
    parser.variables["$GEO_OVERVIEW_MAP"] =
        "<IMG SRC = \"/cgi-bin/kxmapgen?KXMapGenRequest=%2f%13G%14b5qlw%15%14,z\" HEIGHT=400 WIDTH=600>";
    parser.outputs["hidden_origin_destination"] = "<INPUT TYPE=\"hidden\" NAME=\"OSAL\" VALUE=\"397392_-1049903\">";
}

void BM_ExpandResultsPage(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        // A new parser for each pass, so that the page text and the loop positions start fresh and
        // no pass adds to the output of the one before.
        TableParser parser;
        FillResultsHooks(parser);
        // Marks the run as failed, so that a page that did not open is not reported as a very fast
        // one.
        if (!parser.Parse(kPages + "/trip.html", "text/html")) state.SkipWithError("trip.html did not open");
        bytes = parser.page.size();
        benchmark::DoNotOptimize(parser.page.data());
    }
    // The size from the last pass; the passes all expand the same page with the same answers.
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExpandResultsPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hodomex

BENCHMARK_MAIN();

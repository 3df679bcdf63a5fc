// How long one page takes to expand: a template of a few hundred lines with
// variables, conditions, a loop of 20 items with a nested loop, function
// calls and escaped request values. Output goes to memory, not stdout.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "template/table_parser_for_tests.h"

namespace hodomex {
namespace {

// Writes the template to a temporary file and returns its path; the caller removes it. The page
// comes to 259 lines: 120 plain lines, 17 lines of conditions and loops, 120 footer lines with a
// path variable each, and one line each to open and close it.
std::string WriteBenchTemplate() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "hodomex_template_bench.html";
    std::ofstream out(file, std::ios::binary);
    out << "<html><head><title>Trip from $GEO_ECHO_CITY_ORIGIN</title></head><body>\n";
    for (int i = 0; i < 120; ++i) {
        out << "<p class=\"row\">Line " << i << " of plain text with a <b>tag</b> and some words to scan.</p>\n";
    }
    out << "<!$GEO_IF results>\n<h2>Directions, $GEO_TOTAL_DISTANCE miles</h2>\n<!$GEO_ELSE>\n<h2>none</h2>\n"
           "<!$GEO_IF END>\n<table>\n<!$GEO_LOOP trip_directions>\n"
           "<tr><td>$GEO_ITEM_TRIP_DIRECTIONS</td><td>$GEO_NARRATIVE</td>"
           "<td><a href=\"$GEO_PGM_PATH?city=@GEO_URL_ENCODE($GEO_ECHO_CITY_ORIGIN)\">map</a></td></tr>\n"
           "<!$GEO_IF NOT static_origin>\n<tr><td colspan=\"3\">\n"
           "<!$GEO_LOOP maneuver_poi_nested_loop>\n<span>poi $GEO_ITEM_MANEUVER_POI_NESTED_LOOP</span>\n"
           "<!$GEO_LOOP END maneuver_poi_nested_loop>\n</td></tr>\n<!$GEO_IF END>\n"
           "<!$GEO_LOOP END trip_directions>\n</table>\n";
    for (int i = 0; i < 120; ++i) out << "<div>Footer line " << i << " $GEO_IMAGE/icon" << i << ".gif</div>\n";
    out << "</body></html>\n";
    return file.string();
}

void BM_ExpandTripPage(benchmark::State& state) {
    // The file is written once, outside the timed loop, so only the work on the page is measured
    // and not the making of the template.
    const std::string file = WriteBenchTemplate();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new parser for each pass keeps output and variable state from carrying over; its
        // construction and the settings below are thus part of the measured time.
        TableParser parser;
        // Decodes to "New York <x>", so the city holds characters that HTML escaping has to
        // replace.
        parser.fields.ParseInput("city_origin=New+York+%3Cx%3E");
        parser.config.SetString("PgmPath", "/cgi-bin/hodomex", "PARSER");
        parser.config.SetString("ImagePath", "/images", "PARSER");
        parser.variables["$GEO_TOTAL_DISTANCE"] = "215.4";
        parser.outsideVariables["$GEO_NARRATIVE"] = "Turn LEFT onto MAIN ST & go 2.1 miles";
        parser.conditions["results"] = 1;
        parser.loopItems["trip_directions"] = 20;
        parser.loopItems["maneuver_poi_nested_loop"] = 3;
        parser.restartingLoops.insert("maneuver_poi_nested_loop");
        parser.Parse(file, "text/html");
        bytes = parser.page.size();
        // Keeps the optimizer from dropping the page as an unused result.
        benchmark::DoNotOptimize(parser.page.data());
    }
    // Reports the size of the last page, which helps to tell a slower engine from a page that has
    // grown.
    state.counters["page_bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ExpandTripPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hodomex

BENCHMARK_MAIN();

// make_synthetic_extract: writes a synthetic road network of fixed recipe
// (servers/synthetic/synthetic_layout.h) as an OSM extract, for measuring the
// route data build and the servers at any size.
//
//   make_synthetic_extract -o OUT.osm.pbf (--nodes N | --cells C) [--seed S]
//   make_synthetic_extract --count (--nodes N | --cells C) [--seed S]
//
// --count prints the number of nodes that size has and writes nothing.
// --nodes picks the smallest square of 10 km cells with at least N OSM
// nodes (suffixes k and M allowed: 100k, 35M); the same size and seed always
// give the same file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "servers/synthetic/pbf_extract_writer.h"

using namespace hodomex::synthetic;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: make_synthetic_extract -o OUT.osm.pbf (--nodes N | --cells C) [--seed S]\n"
                 "       make_synthetic_extract --count (--nodes N | --cells C) [--seed S]\n");
    return 2;
}

// "35M", "100k" or a plain number; 0 when not understood.
uint64_t ParseCount(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || value <= 0) return 0;
    const std::string suffix = end;
    double scale = 1;
    if (suffix == "k" || suffix == "K") scale = 1e3;
    else if (suffix == "M" || suffix == "m") scale = 1e6;
    else if (!suffix.empty()) return 0;
    return static_cast<uint64_t>(value * scale);
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    uint64_t nodes = 0, cells = 0, seed = 1;
    bool count_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--count") {
            count_only = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (option == "-o") output = value;
        else if (option == "--nodes" && !(nodes = ParseCount(value))) return Usage();
        else if (option == "--cells" && !(cells = ParseCount(value))) return Usage();
        else if (option == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (option != "--nodes" && option != "--cells") return Usage();
    }
    if (output.empty() == !count_only || (nodes == 0) == (cells == 0) || cells > 100000) return Usage();
    LayoutSize size{static_cast<uint32_t>(cells), seed};
    if (nodes) size.cells = CellsForNodeCount(nodes, seed);
    if (count_only) {
        std::printf("%llu\n", static_cast<unsigned long long>(CountLayoutNodes(size)));
        return 0;
    }
    WrittenExtract written;
    std::string error;
    if (!WriteSyntheticExtract(size, output, &written, error)) {
        std::fprintf(stderr, "make_synthetic_extract: %s\n", error.c_str());
        return 1;
    }
    std::printf("make_synthetic_extract: %s: %u x %u cells (%u km a side), seed %llu, %llu nodes, %llu ways\n",
                output.c_str(), size.cells, size.cells, size.cells * 10, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(written.nodes), static_cast<unsigned long long>(written.ways));
    return 0;
}

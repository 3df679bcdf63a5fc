// What every request reads before its page: the demo site's INI file and
// its message dictionary, whole, from the page cache.
#include <benchmark/benchmark.h>

#include <string>

#include "base/configured_program.h"
#include "services/message_dictionary.h"

namespace hodomex {
namespace {

// The site directory is fixed when the benchmark is built, so it can be started from any working
// directory.
const std::string kSite = HODOMEX_SITE_DIR;

void BM_ReadIni(benchmark::State& state) {
    // The configuration object is made anew in each pass, so the file is read again and not
    // answered from an earlier pass.
    for (auto _ : state) {
        ConfiguredProgram config;
        if (config.ReadIniFile((kSite + "/kxhodomex.ini.in").c_str()) != 0) state.SkipWithError("no INI file");
        String value;
        // One lookup after reading, so the parsed settings are used and the lookup is counted too.
        benchmark::DoNotOptimize(config.GetString("MaxPOIs", value, "POIS"));
    }
}
BENCHMARK(BM_ReadIni)->Unit(benchmark::kMicrosecond);

void BM_ReadDictionary(benchmark::State& state) {
    for (auto _ : state) {
        MessageDictionary dictionary;
        dictionary.Load((kSite + "/pages/usen/kxhodomex.dct").c_str());
        // Load is followed by a question to the dictionary itself, so a missing file fails the run
        // and does not count as a quick load.
        if (!dictionary.IsLoaded()) state.SkipWithError("no dictionary");
        benchmark::DoNotOptimize(dictionary);
    }
}
BENCHMARK(BM_ReadDictionary)->Unit(benchmark::kMicrosecond);

// Both files in one pass, with the settings still held while the dictionary loads, as a figure to
// set beside the two separate ones.
void BM_ReadIniAndDictionary(benchmark::State& state) {
    for (auto _ : state) {
        ConfiguredProgram config;
        config.ReadIniFile((kSite + "/kxhodomex.ini.in").c_str());
        MessageDictionary dictionary;
        dictionary.Load((kSite + "/pages/usen/kxhodomex.dct").c_str());
        benchmark::DoNotOptimize(dictionary);
    }
}
BENCHMARK(BM_ReadIniAndDictionary)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hodomex

BENCHMARK_MAIN();

/*
 * Checks the option word bit by bit, first as the form leaves it and then as SetRequestOptions
 * settles it, along with the checked state of the form controls. Most tests run a table of cases
 * through one small helper or loop and compare whole words or masked parts of them. The trip time
 * texts are tested here too, in the default words and in another language's.
 */
#include "trip/route_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "trip/trip_time_text.h"

namespace hodomex {
namespace {

// Bit 14 is left out because no entry of kAvoidOptions uses it; the ten bits here match the ten
// avoid fields.
constexpr uint32_t kAllAvoidBits = 0x7BF00;  // bits 8-13 and 15-18

// Applies the defaults before the form, so that a bit missing from the result shows the form
// cleared it and not that it was never set.
uint32_t OptionWordFor(const char* form) {
    CZLTrek trek;
    SetRouteOptionDefaults(trek);
    FormFields fields;
    fields.ParseInput(form);
    ReadRouteOptions(fields, trek);
    return trek.GetFlags();
}

TEST(RouteOptions, ConstructionDefaults) {
    CZLTrek trek;
    SetRouteOptionDefaults(trek);
    // The 0x2 is the highlight bit a new trek starts with; the other four come from
    // SetRouteOptionDefaults, giving 0x38012 in all.
    EXPECT_EQ(trek.GetFlags(), 0x2u | 0x10 | 0x8000 | 0x10000 | 0x20000);
}

TEST(RouteOptions, FormRewritesTheAvoidBits) {
    struct Case {
        // The checks run in one loop, so the row's own line number is what tells a failing case
        // apart.
        int line;
        const char* form;
        uint32_t routeBits;  // 0x10 / 0x20
        uint32_t avoidBits;
    };
    const Case cases[] = {
        // Without any avoid field every avoid bit is cleared, defaults included.
        {__LINE__, "", 0x10, 0},
        {__LINE__, "route_type=Shortest", 0x20, 0},
        {__LINE__, "route_type=FASTEST", 0x10, 0},
        {__LINE__, "route_type=scenic", 0x10, 0},
        // avoid_mj_hwy alone is overruled by the missing avoid_lmtd_access.
        {__LINE__, "avoid_mj_hwy=1", 0x10, 0},
        {__LINE__, "avoid_mn_hwy=yes&avoid_lmtd_access=1", 0x10, 0x300},
        {__LINE__, "avoid_lmtd_access=on", 0x10, 0x300},
        {__LINE__, "avoid_thruways=1", 0x10, 0x400},
        {__LINE__, "avoid_local=1&avoid_frontage=1&avoid_ramps=1", 0x10, 0x3800},
        {__LINE__, "avoid_allfire=1&avoid_ferry=1&avoid_walk=1&avoid_toll_roads=1", 0x10, 0x78000},
        {__LINE__,
         "avoid_mj_hwy=1&avoid_mn_hwy=1&avoid_thruways=1&avoid_local=1&avoid_frontage=1&avoid_ramps=1&"
         "avoid_allfire=1&avoid_ferry=1&avoid_walk=1&avoid_toll_roads=1&avoid_lmtd_access=1",
         0x10, kAllAvoidBits},
        // An empty value is no field at all.
        {__LINE__, "avoid_ferry=&avoid_walk=1", 0x10, 0x20000},
        // Our best order of the stops, set by its presence.
        {__LINE__, "best_order=1&avoid_ferry=1", 0x10, 0x10000 | kTrekBestStopOrder},
        {__LINE__, "best_order=on&route_type=shortest", 0x20, kTrekBestStopOrder},
        {__LINE__, "best_order=", 0x10, 0},
    };
    for (const Case& c : cases) {
        const uint32_t word = OptionWordFor(c.form);
        // Masking both route bits means an expected 0x20 also shows that choosing shortest removed
        // the default fastest.
        EXPECT_EQ(word & 0x30, c.routeBits) << "line " << c.line;
        // The best order bit is in the mask so that rows without best_order fail if it is set.
        EXPECT_EQ(word & (kAllAvoidBits | kTrekBestStopOrder), c.avoidBits) << "line " << c.line;
        EXPECT_EQ(word & 0x2, 0x2u) << "line " << c.line;  // untouched by the form
    }
}

TEST(RouteOptions, CheckedStateOfTheControls) {
    CZLTrek trek;
    // Clears the highlight bit a new trek carries, leaving only the three flags set below.
    trek.SetFlags(0);
    trek.SetFlag(kTrekShortest);
    trek.SetFlag(kTrekAvoidMajorHighways);
    trek.SetFlag(kTrekAvoidTollRoads);
    struct Case {
        const char* name;
        const char* value;
        bool checked;
    };
    const Case cases[] = {
        {"route_type", "shortest", true}, {"ROUTE_TYPE", "Fastest", false}, {"route_type", "other", false},
        {"avoid_mj_hwy", "", true},       {"avoid_mj_hwy", "anything", true}, {"avoid_mn_hwy", "1", false},
        {"avoid_toll_roads", "1", true},  {"avoid_ferry", "1", false},
        // Both highway bits are needed.
        {"avoid_lmtd_access", "1", false},
        {"best_order", "1", false},
    };
    for (const Case& c : cases) {
        // The ROUTE_TYPE row passes only if names are compared without regard to case.
        EXPECT_TRUE(IsRouteControl(c.name)) << c.name;
        EXPECT_EQ(IsRouteControlChecked(c.name, c.value, trek), c.checked) << c.name << " " << c.value;
    }
    // Major highways were set above, so this completes 0x300 and avoid_lmtd_access becomes
    // checked, whatever value is passed.
    trek.SetFlag(kTrekAvoidMinorHighways);
    EXPECT_TRUE(IsRouteControlChecked("avoid_lmtd_access", "", trek));
    trek.SetFlag(kTrekBestStopOrder);
    EXPECT_TRUE(IsRouteControlChecked("best_order", "1", trek));
    // An unknown name is neither a route control nor checked.
    EXPECT_FALSE(IsRouteControl("avoid_everything"));
    EXPECT_FALSE(IsRouteControlChecked("avoid_everything", "1", trek));
}

class RequestOptions : public ::testing::Test {
protected:
    // The option word after SetRequestOptions with this INI text and form.
    uint32_t Settle(const std::string& ini, const char* form, int language, uint32_t start = 0x2) {
        // The process id in the name keeps test processes running side by side from overwriting
        // each other's file.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("hodomex-route-options-" + std::to_string(getpid()) + ".ini")).string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // ReadIniFile opens the file.
        std::ofstream(file) << ini;
        ConfiguredProgram config;
        config.ReadIniFile(file);
        std::remove(file.c_str());
        FormFields fields;
        fields.ParseInput(form);
        CZLTrek trek;
        // Replaces the word the constructor set, so a case can start with bits on and prove that
        // they are cleared, or with highlight off and prove that it is set.
        trek.SetFlags(start);
        SetRequestOptions(config, fields, language, trek);
        return trek.GetFlags();
    }
};

TEST_F(RequestOptions, HighlightNarrativeAndLanguage) {
    struct Case {
        int line;
        const char* ini;
        const char* form;
        int language;
        uint32_t start;
        uint32_t word;
    };
    // Whole words are compared, so a stray bit fails too. For language 10, 10 << 26 is 0x28000000;
    // the 0x10 from the start word survives and highlight adds 0x2, giving 0x28000012. Language 63
    // fills all six bits, 0xFC000000.
    const Case cases[] = {
        {__LINE__, "", "", 1, 0x0, 0x04100002},  // highlight by default, brief narrative, language 1
        {__LINE__, "[TRIPMAPS]\nShowHighlight = 0\n", "", 0, 0x2, 0x00100000},
        {__LINE__, "[TRIPMAPS]\nShowHighlight = 7\n", "DetailedNarr=1", 0, 0x0, 0x2},
        {__LINE__, "", "DetailedNarr=yes", 0, 0x0, 0x00100002},
        {__LINE__, "", "DetailedNarr=1", 0, 0x00100000, 0x2},
        // The language replaces bits 26-31 and nothing else.
        {__LINE__, "", "DetailedNarr=1", 10, 0xFC000010, 0x28000012},
        {__LINE__, "", "DetailedNarr=1", 63, 0x0, 0xFC000002},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settle(c.ini, c.form, c.language, c.start), c.word) << "line " << c.line;
    }
}

TEST(TripTimeText, HoursAndMinutes) {
    struct Case {
        int minutes;
        const char* text;
    };
    // Hours are not gathered into days, so 1500 minutes read as 25 hours; whole hours drop the
    // minutes, and a negative time reads as zero. In between, 125 splits into 2 * 60 + 5.
    const Case cases[] = {
        {0, "0 minutes"},  {1, "1 minute"},         {2, "2 minutes"},           {59, "59 minutes"},
        {60, "1 hour"},    {61, "1 hour, 1 minute"}, {62, "1 hour, 2 minutes"}, {120, "2 hours"},
        {121, "2 hours, 1 minute"}, {125, "2 hours, 5 minutes"}, {1500, "25 hours"}, {-30, "0 minutes"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTripTime(c.minutes).str(), c.text) << c.minutes;
    // The text for no trip time differs from "0 minutes", which stands for a time of zero.
    EXPECT_STREQ(kNoTripTimeText, "0.0");
}

// Another language's words follow the same rules: the singular for one
// minute and for one hour (and no hours), the plural otherwise.
TEST(TripTimeText, InOtherWords) {
    // The words go in the order hour, hours, minute, minutes; swapping a pair would turn singular
    // into plural. 182 minutes, 3 * 60 + 2, uses both plurals.
    const TripTimeWords words{"ora", "ore", "minuto", "minuti"};
    EXPECT_EQ(FormatTripTime(1, words).str(), "1 minuto");
    EXPECT_EQ(FormatTripTime(35, words).str(), "35 minuti");
    EXPECT_EQ(FormatTripTime(61, words).str(), "1 ora, 1 minuto");
    EXPECT_EQ(FormatTripTime(182, words).str(), "3 ore, 2 minuti");
    EXPECT_EQ(FormatTripTime(120, words).str(), "2 ore");
}

}  // namespace
}  // namespace hodomex

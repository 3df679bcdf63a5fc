/*
 * Turns form fields and configuration into bits of the trek's option word, and reads those bits
 * back to tell which form controls are checked. Defaults go in first, ReadRouteOptions then
 * overwrites them from the form, and SetRequestOptions settles highlight, narrative and language.
 * Reading, recognising and checking the avoid fields share the kAvoidOptions table, so a new entry
 * there reaches all three.
 */
#include "trip/route_options.h"

namespace hodomex {

namespace {

constexpr uint32_t kHighwayBits = kTrekAvoidMajorHighways | kTrekAvoidMinorHighways;

// Clearing matters as much as setting: a bit left from the defaults or an earlier run must not
// outlive its field.
void SetOrClear(CZLTrek& trek, TrekFlag flag, bool on) {
    if (on) trek.SetFlag(flag);
    else trek.ClearFlag(flag);
}

}  // namespace

void SetRouteOptionDefaults(CZLTrek& trek) {
    trek.SetFlag(kTrekFastest);
    trek.SetFlag(kTrekAvoidWalkways);
    trek.SetFlag(kTrekAvoidAllfire);
    trek.SetFlag(kTrekAvoidFerries);
}

void ReadRouteOptions(const FormFields& fields, CZLTrek& trek) {
    String routeType;
    // A value such as "scenic" matches neither name and leaves the current choice standing.
    if (fields.GetField("route_type", routeType)) {
        if (routeType == "fastest") trek.SetFlag(kTrekFastest);
        else if (routeType == "shortest") trek.SetFlag(kTrekShortest);
    }
    for (const AvoidOption& option : kAvoidOptions) SetOrClear(trek, option.flag, fields.HasField(option.field));
    // Must follow the loop, because it overwrites two bits the loop has just written: avoid_mn_hwy
    // with avoid_lmtd_access goes from 0x200 to 0x300.
    const bool limitedAccess = fields.HasField(kAvoidLimitedAccessField);
    SetOrClear(trek, kTrekAvoidMajorHighways, limitedAccess);
    SetOrClear(trek, kTrekAvoidMinorHighways, limitedAccess);
    SetOrClear(trek, kTrekBestStopOrder, fields.HasField(kBestStopOrderField));
}

bool IsRouteControl(const String& name) {
    if (name == "route_type" || name == kAvoidLimitedAccessField || name == kBestStopOrderField) return true;
    for (const AvoidOption& option : kAvoidOptions) {
        if (name == option.field) return true;
    }
    return false;
}

// Only route_type looks at the value; the other controls answer from their bits alone.
bool IsRouteControlChecked(const String& name, const String& value, const CZLTrek& trek) {
    if (name == "route_type") {
        if (value == "fastest") return trek.TestFlag(kTrekFastest);
        if (value == "shortest") return trek.TestFlag(kTrekShortest);
        return false;
    }
    // Comparing with the whole mask demands both bits: 0x100 alone is not zero, but it is not
    // 0x300 either.
    if (name == kAvoidLimitedAccessField) return (trek.GetFlags() & kHighwayBits) == kHighwayBits;
    if (name == kBestStopOrderField) return trek.TestFlag(kTrekBestStopOrder);
    for (const AvoidOption& option : kAvoidOptions) {
        if (name == option.field) return trek.TestFlag(option.flag);
    }
    return false;
}

void SetRequestOptions(const ConfiguredProgram& config, const FormFields& fields, int languageNumber,
                       CZLTrek& trek) {
    // The 1 stands when the setting is absent, and a nonzero setting such as 7 also turns
    // highlight on.
    int32_t highlight = 1;
    config.GetInt("ShowHighlight", highlight, "TRIPMAPS");
    SetOrClear(trek, kTrekHighlight, highlight != 0);

    trek.SetLanguage(static_cast<uint32_t>(languageNumber));

    String detailed;
    const bool wantsDetail = fields.GetField("DetailedNarr", detailed) && detailed == "1";
    SetOrClear(trek, kTrekBriefNarrative, !wantsDetail);
}

}  // namespace hodomex

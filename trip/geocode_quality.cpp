/*
 * Judges a quality code by the characters it holds: the site's setting picks the accepted set, one
 * shared character is enough, and the ZIP and city classes compare the whole code instead.
 */
#include "trip/geocode_quality.h"

namespace hodomex {

namespace {

bool HoldsAnyOf(const String& code, const String& characters) {
    for (int i = 0; i < characters.Length(); ++i) {
        if (code.Find(String(characters[i])) != String::npos) return true;
    }
    return false;
}

}  // namespace

String AcceptedQualityCharacters(const String& acceptGeocodes) {
    String accepted = "ALIC";
    if (acceptGeocodes == "ZIP4") accepted += "9";
    else if (acceptGeocodes == "ZIP2") accepted += "97";
    else if (acceptGeocodes == "ADDRESS") {
    } else accepted += "975";
    return accepted;
}

// With ZIP2 the accepted set is "ALIC97", so a code "B7" passes by its 7. With ZIP4 the set is
// "ALIC9" and the same code fails. An empty code never passes.
bool IsQualityAccepted(const String& qualityCode, const ConfiguredProgram& config) {
    String setting = "ZIP2";
    config.GetString("AcceptGeocodes", setting, "GLRD_OPTIONS");
    return HoldsAnyOf(qualityCode, AcceptedQualityCharacters(setting));
}

bool IsAddressQuality(const String& qualityCode) { return HoldsAnyOf(qualityCode, "ALI"); }
bool IsZip4Quality(const String& qualityCode) { return qualityCode == "4"; }
bool IsZip2Quality(const String& qualityCode) { return qualityCode == "2"; }
bool IsZipQuality(const String& qualityCode) { return qualityCode == "Z"; }
bool IsCityQuality(const String& qualityCode) { return qualityCode == "C"; }

}  // namespace hodomex

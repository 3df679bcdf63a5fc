// The quality code the route server gives a located end (the place's var 2
// text): which codes the site accepts for routing, and the quality classes
// the result page asks about.
//
// Accepted characters by the AcceptGeocodes setting (section GLRD_OPTIONS,
// default "ZIP2"): "ALIC" always, plus "9" for ZIP4, "97" for ZIP2, nothing
// more for ADDRESS, "975" for ZIP and any other value.
#pragma once

#include "base/configured_program.h"
#include "base/text_string.h"

namespace hodomex {

// The accepted characters for one AcceptGeocodes value.
String AcceptedQualityCharacters(const String& acceptGeocodes);
// True when the code holds at least one accepted character (ignoring case).
bool IsQualityAccepted(const String& qualityCode, const ConfiguredProgram& config);

// The page's quality classes, all ignoring case: an address match holds
// "A", "L" or "I"; the others are the whole code "4", "2", "Z" or "C".
bool IsAddressQuality(const String& qualityCode);
bool IsZip4Quality(const String& qualityCode);
bool IsZip2Quality(const String& qualityCode);
bool IsZipQuality(const String& qualityCode);
bool IsCityQuality(const String& qualityCode);

}  // namespace hodomex

// Which POI category a display type names. A search names display types
// (LODGING, 25); the data set knows categories ("lodging"). A display type
// is the category of its own name in lower case, unless section
// DISPLAY_TYPES of the server's configuration maps it to another:
//   [DISPLAY_TYPES]
//   GAS = fuel
//   HOTEL = lodging
#pragma once

#include <string>

#include "base/text_string.h"

namespace hodomex {

class ConfiguredProgram;

class DisplayTypeNames {
public:
    // The configuration is not owned; null for no mappings.
    explicit DisplayTypeNames(const ConfiguredProgram* configuration) : configuration_(configuration) {}
    std::string CategoryOf(const String& displayType) const;

private:
    const ConfiguredProgram* configuration_;
};

}  // namespace hodomex

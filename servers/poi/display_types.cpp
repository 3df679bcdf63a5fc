/*
 * Starts from the display type's own name, lets a DISPLAY_TYPES entry replace it, and lowers the
 * case last, so configured values may be in any case.
 */
#include "servers/poi/display_types.h"

#include <cctype>

#include "base/configured_program.h"

namespace hodomex {

std::string DisplayTypeNames::CategoryOf(const String& displayType) const {
    String mapped = displayType;
    if (configuration_) configuration_->GetString(displayType.c_str(), mapped, "DISPLAY_TYPES");
    std::string category = mapped.str();
    for (char& c : category) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return category;
}

}  // namespace hodomex

/*
 * Reads the client number from the settings; the preset 0 survives a missing entry.
 */
#include "maps/client_id.h"

#include "base/configured_program.h"

namespace hodomex {

int32_t ReadClientId(const ConfiguredProgram& config) {
    int32_t clientId = 0;
    config.GetInt("ClientId", clientId, "PARSER");
    return clientId;
}

}  // namespace hodomex

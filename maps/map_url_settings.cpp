/*
 * Fills one function-local settings object, made on first use, from PARSER and URL_REGISTER
 * entries. Callers get a reference to it, so a later configuration or reset shows through
 * references they already hold.
 */
#include "maps/map_url_settings.h"

#include "base/configured_program.h"

namespace hodomex {

MapUrlSettings& GetMapUrlSettings() {
    static MapUrlSettings settings;
    return settings;
}

void ConfigureMapUrls(const ConfiguredProgram& config) {
    MapUrlSettings& settings = GetMapUrlSettings();
    config.GetString("MapGenPath", settings.mapGenPath, "PARSER");
    config.GetInt("MaxUrlLength", settings.maxUrlLength, "URL_REGISTER");
    config.GetString("ServerIPName", settings.keyServerHost, "URL_REGISTER");
    config.GetInt("ServerPort", settings.keyServerPort, "URL_REGISTER");
}

void ResetMapUrlSettings() { GetMapUrlSettings() = MapUrlSettings(); }

}  // namespace hodomex

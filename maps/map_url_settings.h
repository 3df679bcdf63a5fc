// The process-wide settings of map URLs and of the map key service, re-read
// from the configuration before every fetch of map keys:
//   PARSER / MapGenPath          base of every image URL (default empty)
//   URL_REGISTER / MaxUrlLength  longest text sent inside a URL (1500)
//   URL_REGISTER / ServerIPName  host of the key service (loopback)
//   URL_REGISTER / ServerPort    port of the key service (10033)
// A setting absent from the configuration keeps its current value.
#pragma once

#include <cstdint>

#include "base/text_string.h"

namespace hodomex {

class ConfiguredProgram;

struct MapUrlSettings {
    String mapGenPath;
    int32_t maxUrlLength = 1500;
    String keyServerHost = "127.0.0.1";
    int32_t keyServerPort = 10033;
};

MapUrlSettings& GetMapUrlSettings();

void ConfigureMapUrls(const ConfiguredProgram& config);

// Back to the defaults; a long-lived process calls this between requests.
void ResetMapUrlSettings();

}  // namespace hodomex

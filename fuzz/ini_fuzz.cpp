// The INI reader on arbitrary file contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/configured_program.h"
#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/hodomex-ini-fuzz-" + std::to_string(getpid()) + ".ini";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    hodomex::SetLogFile(hodomex::LogKind::Error, "");  // the invalid-line messages are not of interest
    hodomex::ConfiguredProgram config;
    config.ReadIniFile(path);
    hodomex::String value;
    int32_t number = 0;
    config.GetString("SecondaryIniFile", value, "GENERAL");
    config.GetInt("VerboseLevel", number, "PARSER");
    config.GetBool("UseBroker", "TREK_CLIENT");
    return 0;
}

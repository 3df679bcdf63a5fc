// The INI reader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/configured_program.h"
#include "base/log.h"
#include "fuzz/scratch_file.h"

// Writes the input to a scratch file, reads it as INI, then looks up one string, one integer and
// one boolean. Results are ignored: only a crash or hang counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = hodomex::fuzzing::WriteScratchFile("hodomex.ini", data, size);
    // Without a scratch file there is nothing to read.
    if (path.empty()) return 0;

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

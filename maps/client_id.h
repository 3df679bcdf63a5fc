// The customer number that every map request and the route request carry:
// `ClientId` of section PARSER, 0 when absent.
#pragma once

#include <cstdint>

namespace hodomex {

class ConfiguredProgram;

int32_t ReadClientId(const ConfiguredProgram& config);

}  // namespace hodomex

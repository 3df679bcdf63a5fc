#include "maps/client_id.h"

#include <gtest/gtest.h>

#include "base/configured_program.h"

namespace hodomex {
namespace {

TEST(ReadClientId, FromParserSectionOrZero) {
    ConfiguredProgram config;
    EXPECT_EQ(ReadClientId(config), 0);
    config.SetString("ClientId", "12345", "GENERAL");  // another section does not count
    EXPECT_EQ(ReadClientId(config), 0);
    config.SetString("clientid", "678", "parser");  // names ignore case
    EXPECT_EQ(ReadClientId(config), 678);
}

}  // namespace
}  // namespace hodomex

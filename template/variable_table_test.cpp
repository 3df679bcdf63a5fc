#include "template/variable_table.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

// The hash as documented, kept to 31 bits after every step.
uint32_t StepwiseHash(const std::string& name) {
    uint32_t h = 0;
    for (size_t i = name.size() > 4 ? 5 : 0; i < name.size(); ++i) {
        const auto c = static_cast<signed char>(AsciiUpper(name[i]));
        h = (5 * h + static_cast<uint32_t>(static_cast<int32_t>(c))) & 0x7fffffffU;
    }
    return h;
}

TEST(VariableTable, HashSkipsThePrefixFoldsCaseAndKeeps31Bits) {
    EXPECT_EQ(VariableTable::HashName("$GEO_AB"), 5U * 'A' + 'B');
    EXPECT_EQ(VariableTable::HashName("$geo_ab"), VariableTable::HashName("$GEO_AB"));
    EXPECT_EQ(VariableTable::HashName("AB"), 5U * 'A' + 'B');  // short names keep all their characters
    // Long enough to overflow many times, with bytes above 127 (negative as signed).
    for (const std::string name : {"$GEO_MANEUVER_POI_NESTED_LOOP_ITEM_TEXT_KM", "$GEO_\xc3\xa9T\xc3\xa9_ZONE_1234567890"}) {
        EXPECT_EQ(VariableTable::HashName(name), StepwiseHash(name)) << name;
    }
}

TEST(VariableTable, FindsNamesIgnoringCaseAndKeepsTheFirstHandler) {
    VariableTable table;
    auto handlerWriting = [](const char* text) {
        return [text](const String&, TemplateValue& value) { value.SetText(text); };
    };
    EXPECT_TRUE(table.Register("$GEO_TOTAL_TRIP_TIME", handlerWriting("first")));
    EXPECT_FALSE(table.Register("$geo_total_trip_time", handlerWriting("second")));
    // Many names, so that the index grows and probes collide.
    for (int i = 0; i < 500; ++i) table.Register(String("$GEO_N") + String(i), handlerWriting("n"));

    for (const char* name : {"$GEO_TOTAL_TRIP_TIME", "$Geo_Total_Trip_Time"}) {
        const VariableTable::Handler* handler = table.Find(name);
        ASSERT_NE(handler, nullptr) << name;
        TemplateValue value;
        (*handler)(name, value);
        EXPECT_EQ(value.Raw().str(), "first");
    }
    EXPECT_NE(table.Find("$GEO_N499"), nullptr);
    EXPECT_EQ(table.Find("$GEO_N500"), nullptr);
    EXPECT_EQ(table.Find("$GEO_TOTAL_TRIP_TIM"), nullptr);
    EXPECT_EQ(table.Find("$GEO_TOTAL_TRIP_TIMES"), nullptr);
    table.Clear();
    EXPECT_EQ(table.Find("$GEO_TOTAL_TRIP_TIME"), nullptr);
}

}  // namespace
}  // namespace hodomex

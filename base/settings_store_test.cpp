#include "base/settings_store.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

std::string FoundValue(const SettingsStore& store, std::string_view section, std::string_view key) {
    const std::string_view* value = store.Find(section, key);
    return value ? std::string(*value) : std::string("(none)");
}

TEST(SettingsStoreTest, FindsTheFirstValueOfAKeyIgnoringCase) {
    SettingsStore store;
    const std::string_view text = store.Hold(std::string_view("Pois PC1 a PC1 b pc2 c"));
    const size_t pois = store.Section(text.substr(0, 4));
    store.Add(pois, text.substr(5, 3), text.substr(9, 1));
    store.Add(pois, text.substr(11, 3), text.substr(15, 1));  // hidden by the first PC1
    EXPECT_EQ(store.Section("POIS"), pois);
    store.Add(store.Section("pois"), text.substr(17, 3), text.substr(21, 1));

    EXPECT_EQ(FoundValue(store, "POIS", "pc1"), "a");
    EXPECT_EQ(FoundValue(store, "pois", "PC2"), "c");
    EXPECT_EQ(FoundValue(store, "POIS", "PC3"), "(none)");
    EXPECT_EQ(FoundValue(store, "OTHER", "PC1"), "(none)");
    EXPECT_EQ(FoundValue(store, "", "PC1"), "(none)");
}

TEST(SettingsStoreTest, HeldTextsStayWhereTheyAreAsMoreAreHeld) {
    // Short texts too: a copy kept inside a moved object would leave the
    // views of it pointing at the old place.
    SettingsStore store;
    const size_t section = store.Section("S");
    const auto numbered = [](const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); };
    for (int i = 0; i < 40; ++i) {
        const std::string key = numbered("k", i);
        const std::string_view held = store.Hold(key + numbered("v", i));
        store.Add(section, held.substr(0, key.size()), held.substr(key.size()));
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(FoundValue(store, "S", numbered("K", i)), numbered("v", i));
}

}  // namespace
}  // namespace hodomex

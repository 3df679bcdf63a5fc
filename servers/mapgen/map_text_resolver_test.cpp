/*
 * Tests how a request text becomes one map: stored parts are read in by key, link and image texts
 * differ in zoom, and only image texts arrive scrambled. The fixture keeps the stored texts in a
 * map of its own, which Store fills and which the stores opened by the resolver read. A part
 * therefore has to be stored before a text naming its key is resolved. Resolve leaves its outcome
 * in resolved_ and error_ for the checks that follow.
 */
#include "servers/mapgen/map_text_resolver.h"

#include <gtest/gtest.h>

#include <map>

#include "base/text_string.h"
#include "maps/scramble.h"
#include "servers/mapgen/content_key.h"
#include "servers/mapgen/key_store.h"

namespace hodomex {
namespace {

// Holds only a reference to the texts, so the map must outlive the store, and separate stores over
// one map see the same entries. Keys come from the content, so storing a text twice leaves one
// entry.
class MemoryKeyStore : public KeyStore {
public:
    explicit MemoryKeyStore(std::map<std::string, std::string>& texts) : texts_(texts) {}
    StoreResult StoreAll(const std::vector<std::string>& texts) override {
        StoreResult result{StoreStatus::Stored, {}};
        for (const std::string& text : texts) {
            texts_[ContentKey(text)] = text;
            result.keys.push_back(ContentKey(text));
        }
        return result;
    }
    LookupResult Find(const std::string& key) override {
        const auto found = texts_.find(key);
        if (found == texts_.end()) return LookupResult{LookupStatus::Unknown, {}};
        return LookupResult{LookupStatus::Found, found->second};
    }

private:
    std::map<std::string, std::string>& texts_;
};

class ResolverTest : public ::testing::Test {
protected:
    std::string Store(const std::string& text) { return MemoryKeyStore(texts_).StoreAll({text}).keys[0]; }
    bool Resolve(const std::string& text) {
        return ResolveMapText(text, open_, resolved_, error_);
    }

    std::map<std::string, std::string> texts_;
    // Each call makes a new store over texts_, so whatever Store has added by then can be found.
    std::function<std::unique_ptr<KeyStore>()> open_ = [this] { return std::make_unique<MemoryKeyStore>(texts_); };
    ResolvedMap resolved_;
    HttpAnswer error_;
};

constexpr const char* kMap = "KXMap:397400,-1049900,,,,,,,7,300,200,;";
constexpr const char* kPois = "KXPOI:397150,-1050400,,,,,,,0,1,;KXPOI:397650,-1049400,,,,,,,0,2,;";
// A start point and two further pairs, which makes the three shape points the tests count.
constexpr const char* kShape = "KXShapePoints:RELATIVE,397150,-1050400,100,100,100,100;";

TEST_F(ResolverTest, StoredPartsAreReadIntoLinkAndImageTexts) {
    // The plain display type entry sits between two stored references to show that it survives in
    // otherEntries while both are replaced by their contents.
    const std::string parts = "BorvelPOIKey:" + Store(kPois) + ";KXDisplayType:Gas,3;ShapePtsKey:" + Store(kShape) + ";";
    ASSERT_TRUE(Resolve(kMap + parts)) << error_.body;
    EXPECT_TRUE(resolved_.isLink);
    EXPECT_EQ(resolved_.zoom, 7);  // a link's zoom field is the zoom itself
    EXPECT_EQ(resolved_.request.pois.size(), 2u);
    EXPECT_EQ(resolved_.request.shapePoints.size(), 3u);
    EXPECT_EQ(resolved_.rest, parts);
    EXPECT_EQ(resolved_.request.otherEntries, std::vector<String>{"KXDisplayType:Gas,3;"});

    // The client id entry alone turns the same text into an image text, so the zoom field 7 now
    // means 8.
    ASSERT_TRUE(Resolve(kMap + parts + "KXClientID:0")) << error_.body;
    EXPECT_FALSE(resolved_.isLink);
    EXPECT_EQ(resolved_.zoom, 8);  // an image text carries the zoom less one
    EXPECT_EQ(resolved_.request.pois.size(), 2u);
    EXPECT_EQ(resolved_.request.shapePoints.size(), 3u);
}

TEST_F(ResolverTest, AStoredLinkTextGivesWayToTheTextsOwnMapEntry) {
    const std::string key = Store(kMap + std::string(kPois) + kShape);
    ASSERT_TRUE(Resolve("BorvelUrlKey:" + key)) << error_.body;
    EXPECT_TRUE(resolved_.isLink);
    EXPECT_EQ(resolved_.zoom, 7);
    EXPECT_EQ(resolved_.request.width, 300);
    EXPECT_EQ(resolved_.request.pois.size(), 2u);
    EXPECT_EQ(resolved_.rest, "BorvelUrlKey:" + key);

    // The text's own entry wins over the stored one: width 500 instead of 300, and zoom 3 + 1 = 4,
    // while the shape still comes from the stored text.
    ASSERT_TRUE(Resolve("KXMap:400000,-1050000,,,,,,,3,500,400,LOW;BorvelUrlKey:" + key + ";KXClientID:0"));
    EXPECT_FALSE(resolved_.isLink);
    EXPECT_EQ(resolved_.zoom, 4);
    EXPECT_EQ(resolved_.request.width, 500);
    EXPECT_EQ(resolved_.request.centre.latitude, 400000);
    EXPECT_EQ(resolved_.request.shapePoints.size(), 3u);
}

TEST_F(ResolverTest, LinkTextsArriveAsWrittenAndImageTextsScrambled) {
    const std::string image = std::string(kMap) + "KXClientID:5";
    EXPECT_EQ(RequestText(ScrambleText(String(image)).str()), image);
    EXPECT_EQ(RequestText(kMap), kMap);
    EXPECT_EQ(RequestText("BorvelUrlKey:0123"), "BorvelUrlKey:0123");
}

}  // namespace
}  // namespace hodomex

// Category definitions as the configuration gives them, the identifiers
// they receive, selection trees and the grouping by search service.
#include "services/poi_category.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "services/colon_fields.h"
#include "services/poi_search_factory.h"

namespace hodomex {
namespace {

// An empty field ("a::c", 1) and one that is not there ("a:b:c", 3, or index -1) both read as "",
// so a caller cannot tell them apart by the text.
TEST(ColonFields, CutAtEveryColonWithEmptyFieldsCounted) {
    struct Case {
        int line;
        const char* text;
        int index;
        const char* field;
    } cases[] = {
        {__LINE__, "a:b:c", 0, "a"},  {__LINE__, "a:b:c", 2, "c"},  {__LINE__, "a:b:c", 3, ""},
        {__LINE__, "a::c", 1, ""},    {__LINE__, "a::c", 2, "c"},   {__LINE__, "plain", 0, "plain"},
        {__LINE__, "plain", 1, ""},   {__LINE__, ":x", 0, ""},      {__LINE__, ":x", 1, "x"},
        {__LINE__, "x:", 1, ""},      {__LINE__, "", 0, ""},        {__LINE__, "a:b", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColonField(c.text, c.index).str(), c.field) << "line " << c.line;
    }
    EXPECT_EQ(AfterFirstColon("PC2:GGAX:Inns").str(), "GGAX:Inns");
    // Without a colon the result is empty, not the whole text.
    EXPECT_EQ(AfterFirstColon("none").str(), "");
}

// The one-pass cut has to agree with the lookup by index for texts with fewer fields than the five
// slots and for the last one, which has eight. There slot 4 must hold just its own empty field and
// not the remaining ":1:0:1".
TEST(ColonFields, CuttingInOnePassGivesTheFieldsOneByOne) {
    for (const char* text : {"a:b:c", "a::c", "plain", ":x", "x:", "", "::", "GGAX:Fuel:FUEL:::1:0:1"}) {
        std::string_view fields[5];
        CutColonFields(text, fields);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(fields[i], ColonFieldView(text, i)) << text << " field " << i;
            // The rest from a field on starts with that field.
            const std::string_view rest = ColonFieldsFrom(text, i);
            EXPECT_EQ(ColonFieldView(rest, 0), fields[i]) << text << " from " << i;
            // From field 1 of "a:b:c" the rest is "b:c", whose field 1 is "c", field 2 of the
            // whole text. Dropping the front must shift the indexes and change nothing else.
            EXPECT_EQ(ColonFieldView(rest, 1), ColonFieldView(text, i + 1)) << text << " from " << i;
        }
    }
    EXPECT_EQ(ColonFieldsFrom("a:b:c", 1), "b:c");
    EXPECT_EQ(ColonFieldsFrom("a:b", 2), "");
}

// Indexes count from after the source keyword: in "GGAX:Lodging:LODGING:::25:1:1" fields 2 and 3
// are empty and field 4 is 25. The rows "GGAX:" and "GGAX" differ in the colon alone, which
// decides whether there is a record, and "GGAXX" shows that the whole keyword is compared, not its
// beginning.
TEST(ParsePoiCategory, DefinitionsGiveTheirKindAndFields) {
    struct Case {
        int line;
        const char* definition;
        enum { None, Ggax, Navt } kind;
        const char* name;
        const char* displayTypeName;
        const char* field2;
        const char* field3;
        // Compared for Ggax rows only; the 0 in the other rows is a filler, as are the texts of
        // the None rows.
        int value;
    } cases[] = {
        {__LINE__, "GGAX:Lodging:LODGING:::25:1:1", Case::Ggax, "Lodging", "LODGING", "", "", 25},
        {__LINE__, "NAVT:Parks:PARK:::1:0", Case::Navt, "Parks", "PARK", "", "", 0},
        {__LINE__, "ggax:Lodging:LODGING:::25", Case::Ggax, "Lodging", "LODGING", "", "", 25},
        {__LINE__, "Navt:Museums:MUSEUM:x:y", Case::Navt, "Museums", "MUSEUM", "x", "y", 0},
        {__LINE__, "GGAX:Fuel:GAS:two:three:", Case::Ggax, "Fuel", "GAS", "two", "three", 0},
        {__LINE__, "GGAX:Fuel:GAS", Case::Ggax, "Fuel", "GAS", "", "", 0},
        {__LINE__, "GGAX:Food:FOOD:::12abc", Case::Ggax, "Food", "FOOD", "", "", 12},
        {__LINE__, "GGAX:Food:FOOD:::  -7x", Case::Ggax, "Food", "FOOD", "", "", -7},
        {__LINE__, "GGAX:Food:FOOD:::abc", Case::Ggax, "Food", "FOOD", "", "", 0},
        {__LINE__, "GGAX:Food:FOOD:::99999999999", Case::Ggax, "Food", "FOOD", "", "", 2147483647},
        {__LINE__, "GGAX:", Case::Ggax, "", "", "", "", 0},
        {__LINE__, "XYZ:Lodging:LODGING:::25", Case::None, "", "", "", "", 0},
        {__LINE__, "GGAX", Case::None, "", "", "", "", 0},
        {__LINE__, "", Case::None, "", "", "", "", 0},
        {__LINE__, "GGAXX:Lodging", Case::None, "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.definition);
        // The record lives for one pass of the loop, so the process-wide count is back where it
        // was before the next row and before the tests that expect exact numbers.
        std::unique_ptr<PoiCategory> category = ParsePoiCategory(c.definition);
        if (c.kind == Case::None) {
            EXPECT_EQ(category, nullptr);
            continue;
        }
        // Fatal, because the checks below dereference the pointer; a failure here ends the whole
        // test, and the remaining rows are not run.
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->Name().str(), c.name);
        EXPECT_EQ(category->DisplayTypeName().str(), c.displayTypeName);
        EXPECT_EQ(category->Field2().str(), c.field2);
        EXPECT_EQ(category->Field3().str(), c.field3);
        EXPECT_FALSE(category->IsSelected());
        EXPECT_TRUE(category->SubCategories().empty());
        if (c.kind == Case::Ggax) {
            ASSERT_NE(category->AsGgaxCategory(), nullptr);
            EXPECT_EQ(category->AsNavtCategory(), nullptr);
            EXPECT_EQ(category->FieldCount(), 5);
            EXPECT_EQ(category->AsGgaxCategory()->DisplayTypeValue(), c.value);
        } else {
            ASSERT_NE(category->AsNavtCategory(), nullptr);
            EXPECT_EQ(category->AsGgaxCategory(), nullptr);
            EXPECT_EQ(category->FieldCount(), 4);
        }
    }
}

TEST(PoiCategoryIdentifiers, FollowTheCountOfLiveRecords) {
    // The identifiers expected below are absolute, so the test makes sense only from a count of
    // zero.
    ASSERT_EQ(LivePoiCategoryCount(), 0) << "an earlier test leaked a category";
    {
        auto first = ParsePoiCategory("NAVT:Parks:PARK");
        auto second = ParsePoiCategory("GGAX:Lodging:LODGING:::25");
        // Placed between two successful parses on purpose of the numbering: if the refused
        // definition took a number, the third record would get 4 instead of 3.
        EXPECT_EQ(ParsePoiCategory("XYZ:Nothing"), nullptr) << "a failed parse makes no record";
        auto third = ParsePoiCategory("ggax:Inns:INN:::26");
        // A link does not own its target. At the end of the block the locals go in reverse order,
        // third before first, and first is destroyed once, by its own pointer.
        third->AddSubCategory(first.get());
        EXPECT_EQ(first->Identifier(), 1);
        EXPECT_EQ(second->Identifier(), 2);
        EXPECT_EQ(third->Identifier(), 3);
        EXPECT_EQ(LivePoiCategoryCount(), 3);
    }
    EXPECT_EQ(LivePoiCategoryCount(), 0) << "destruction gives the numbers back";

    // A record left over from an earlier request must not shift the next
    // request's numbers once the count is started afresh.
    auto leftover = ParsePoiCategory("NAVT:Parks:PARK");
    ResetPoiCategoryCount();
    // The reset put the count at 0 although the leftover is still alive, so this record gets 1. It
    // is a temporary, destroyed at the end of the statement, which brings the count back to 0.
    EXPECT_EQ(ParsePoiCategory("GGAX:Inns:INN")->Identifier(), 1);
    leftover.reset();
    // Destroying the leftover after the first reset took the count to -1. This second reset brings
    // it to 0 again, which the next test in the same process may rely on.
    ResetPoiCategoryCount();
}

// root -> {child -> {grandchild}, sibling}
struct Tree {
    std::unique_ptr<PoiCategory> root = ParsePoiCategory("GGAX:Food:FOOD:::1");
    std::unique_ptr<PoiCategory> child = ParsePoiCategory("GGAX:Diners:DINER:::2");
    std::unique_ptr<PoiCategory> grandchild = ParsePoiCategory("NAVT:Night diners:NDINER");
    std::unique_ptr<PoiCategory> sibling = ParsePoiCategory("GGAX:Cafes:CAFE:::3");
    // The four records are made by the member initialisers before this body runs, so the links can
    // be set in any order. The members own the records; the tree only points at them.
    Tree() {
        root->AddSubCategory(child.get());
        root->AddSubCategory(nullptr);
        root->AddSubCategory(sibling.get());
        child->AddSubCategory(grandchild.get());
    }
};

TEST(PoiCategorySelection, SetSelectedCoversTheSubtreeAndIsSelectedLooksBelow) {
    Tree tree;
    ASSERT_EQ(tree.root->SubCategories().size(), 2u) << "a null sub-category is not added";
    EXPECT_FALSE(tree.root->IsSelected());

    // Only the lowest record's own flag is set, so the root and the child can answer true only by
    // looking below themselves, while the sibling's branch stays unselected.
    tree.grandchild->SetSelected(true);
    EXPECT_TRUE(tree.root->IsSelected()) << "selected below counts";
    EXPECT_TRUE(tree.child->IsSelected());
    EXPECT_FALSE(tree.sibling->IsSelected());

    // Cleared first, so that the flags checked next can come only from the call on the root.
    tree.grandchild->SetSelected(false);
    tree.root->SetSelected(true);
    for (PoiCategory* c : {tree.root.get(), tree.child.get(), tree.grandchild.get(), tree.sibling.get()}) {
        EXPECT_TRUE(c->IsSelected()) << c->Name();
    }
    // Clears the child and the grandchild but not upwards or sideways: the root and the sibling
    // keep their flags.
    tree.child->SetSelected(false);
    EXPECT_FALSE(tree.grandchild->IsSelected());
    EXPECT_TRUE(tree.root->IsSelected()) << "the root's own flag stays set";
    // Has to reach the sibling too, since one flag left set anywhere below would keep the root
    // selected.
    tree.root->SetSelected(false);
    EXPECT_FALSE(tree.sibling->IsSelected());
    EXPECT_FALSE(tree.root->IsSelected());
}

TEST(PoiSearchFactory, OnlyGgaxCategoriesHaveTheOneDatabaseSearch) {
    PoiSearchFactory factory;
    auto parks = ParsePoiCategory("NAVT:Parks:PARK:::1:0");
    EXPECT_EQ(factory.SearchForCategory(nullptr), nullptr);
    EXPECT_EQ(factory.SearchForCategory(parks.get()), nullptr);
    // Asked after a null and a NAVT lookup, so it shows that neither of them creates the search.
    EXPECT_FALSE(factory.HasDbSearch()) << "made on first need only";
    auto lodging = ParsePoiCategory("GGAX:Lodging:LODGING:::25:1:1");
    auto fuel = ParsePoiCategory("GGAX:Fuel:GAS:::7");
    CKXDbSearch* search = factory.SearchForCategory(lodging.get());
    ASSERT_NE(search, nullptr);
    // Two categories with different display type values, 25 and 7, share one search object.
    EXPECT_EQ(factory.SearchForCategory(fuel.get()), search);
}

TEST(PoiSearchFactory, GroupBySearchKeepsListOrderAndLeavesOutNavt) {
    PoiSearchFactory factory;
    auto a = ParsePoiCategory("GGAX:A:A:::1");
    auto parks = ParsePoiCategory("NAVT:Parks:PARK");
    auto b = ParsePoiCategory("GGAX:B:B:::2");
    auto c = ParsePoiCategory("GGAX:C:C:::3");

    // The list order differs from the order of creation: c was made last but comes first. The
    // expected c, a, b therefore shows that groups follow the list, with the NAVT entry and the
    // null skipped.
    auto groups = factory.GroupBySearch({c.get(), parks.get(), nullptr, a.get(), b.get()});
    ASSERT_EQ(groups.size(), 1u);
    // The comparison has to ask the same factory, since the search belongs to the factory that
    // made it.
    EXPECT_EQ(groups[0]->search, factory.SearchForCategory(a.get()));
    EXPECT_EQ(groups[0]->categories, (std::vector<PoiCategory*>{c.get(), a.get(), b.get()}));

    PoiSearchFactory navtOnly;
    // Categories without a search give no group at all, rather than a group with a null search.
    EXPECT_TRUE(navtOnly.GroupBySearch({parks.get(), parks.get()}).empty());
    EXPECT_TRUE(navtOnly.GroupBySearch({}).empty());
    EXPECT_FALSE(navtOnly.HasDbSearch());
}

}  // namespace
}  // namespace hodomex

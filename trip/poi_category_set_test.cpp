// The POI category set read from tables of POIS settings, and the request's
// choice of categories and radius.
#include "trip/poi_category_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/form_fields.h"
#include "trip/poi_request.h"

namespace hodomex {
namespace {

std::unique_ptr<PoiCategorySet> Load(const std::vector<std::string>& values) {
    ConfiguredProgram config;
    for (size_t i = 0; i < values.size(); ++i) {
        config.SetString(("PC" + std::to_string(i + 1)).c_str(), values[i].c_str(), "POIS");
    }
    auto set = std::make_unique<PoiCategorySet>();
    set->LoadPOICategories(config);
    return set;
}

std::string Names(const std::vector<PoiCategory*>& categories) {
    std::string names;
    for (const PoiCategory* category : categories) names += (names.empty() ? "" : ",") + category->Name().str();
    return names;
}

std::string Names(const std::vector<std::unique_ptr<PoiCategory>>& categories) {
    std::vector<PoiCategory*> pointers;
    for (const auto& category : categories) pointers.push_back(category.get());
    return Names(pointers);
}

struct SetCase {
    int line;
    std::vector<std::string> values;
    std::string all, firstFlagged, route;
};

TEST(PoiCategorySet, ReadsDefinitionsAndTheirFlagFields) {
    const SetCase cases[] = {
        // The flag fields follow the five fields of GGAX and the four of NAVT.
        {__LINE__, {":GGAX:Lodging:LODGING:::25:1:1", ":NAVT:Parks:PARK:::1:0"}, "Lodging,Parks", "Lodging,Parks",
         "Lodging"},
        {__LINE__, {":GGAX:Fuel:GAS:::7:0:1", ":ggax:Food:FOOD:::8:1:0"}, "Fuel,Food", "Food", "Fuel"},
        // A definition that does not parse is skipped; later keys still count.
        {__LINE__, {":XYZ:Odd:ODD:::1:1:1", ":GGAX", "NoColonAtAll", ":GGAX:Inns:INN:::3:1:1"}, "Inns", "Inns", "Inns"},
        // Missing flag fields are no flags; "1" must be exactly that.
        {__LINE__, {":GGAX:Bare:BARE", ":GGAX:Yes:YES:::2:yes:01"}, "Bare,Yes", "", ""},
        // NAVT's flags sit one field earlier than GGAX's.
        {__LINE__, {":NAVT:Camps:CAMP:::0:1"}, "Camps", "", "Camps"},
        {__LINE__, {}, "", "", ""},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        const auto set = Load(c.values);
        EXPECT_EQ(Names(set->All()), c.all);
        EXPECT_EQ(Names(set->FirstFlagList()), c.firstFlagged);
        EXPECT_EQ(Names(set->RouteCategories()), c.route);
    }
}

TEST(PoiCategorySet, StopsAtTheFirstMissingKey) {
    ConfiguredProgram config;
    config.SetString("PC1", ":GGAX:One:ONE:::1:0:1", "POIS");
    config.SetString("PC3", ":GGAX:Three:THREE:::3:0:1", "POIS");
    PoiCategorySet set;
    set.LoadPOICategories(config);
    EXPECT_EQ(Names(set.All()), "One");
}

TEST(PoiCategorySet, IdentifiersFollowTheReadingOrder) {
    const auto set = Load({":GGAX:A:A:::1:0:1", ":NAVT:B:B:::0:1", "PC1:GGAX:C:C:::3:0:1"});
    ASSERT_EQ(set->All().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set->All()[static_cast<size_t>(i)]->Identifier(), i + 1);
    EXPECT_EQ(set->FindByIdentifier(2)->Name(), "B");
    EXPECT_EQ(set->FindByIdentifier(4), nullptr);
}

TEST(PoiCategorySet, ParentsAreCategoriesReadBefore) {
    const auto set = Load({
        ":GGAX:Lodging:LODGING:::25:0:1",
        "PC1:GGAX:Motels:MOTEL:::26:0:1",
        "pc2:GGAX:Cabins:CABIN:::27:0:1",  // below Motels, so below Lodging too
        "PC4:GGAX:Self:SELF:::28:0:1",     // names itself: no parent
        "PC9:GGAX:Later:LATER:::29:0:1",   // names a later key: no parent
        "PCx:GGAX:Odd:ODD:::30:0:1",       // no number: no parent
    });
    const auto& all = set->All();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(Names(all[0]->SubCategories()), "Motels");
    EXPECT_EQ(Names(all[1]->SubCategories()), "Cabins");
    for (size_t i = 2; i < all.size(); ++i) EXPECT_TRUE(all[i]->SubCategories().empty()) << all[i]->Name();

    // Selection terminates on every tree the reader can build.
    for (const auto& category : all) category->SetSelected(true);
    for (const auto& category : all) EXPECT_TRUE(category->IsSelected());
}

TEST(PoiCategorySet, ParentNumbersCountCategoriesReadNotKeys) {
    // PC2 does not parse, so the category of PC3 is the second one read.
    const auto set = Load({":GGAX:First:F:::1:0:1", ":BAD:x", ":GGAX:Second:S:::2:0:1", "PC2:GGAX:Child:C:::3:0:1"});
    ASSERT_EQ(set->All().size(), 3u);
    EXPECT_EQ(Names(set->All()[1]->SubCategories()), "Child");
}

TEST(PoiCategorySet, RouteCategoryIterationAndSelection) {
    const auto set = Load({":GGAX:A:A:::1:0:1", ":GGAX:B:B:::2:0:0", ":GGAX:C:C:::3:0:1", "PC2:GGAX:D:D:::4:0:1"});
    std::string walked;
    for (PoiCategory* c = set->FirstRouteCategory(); c; c = set->NextRouteCategory()) walked += c->Name().str();
    EXPECT_EQ(walked, "ACD");
    EXPECT_EQ(set->NextRouteCategory(), nullptr);  // stays at the end

    EXPECT_EQ(Names(set->SelectedRouteCategories()), "");
    set->FindByIdentifier(2)->SetSelected(true);  // B is no route category, but D below it is
    EXPECT_EQ(Names(set->SelectedRouteCategories()), "D");
}

// ReadPOIRequest

struct RadiusCase {
    int line;
    const char* query;
    double radius;
    int inMiles;
    double miles;
};

TEST(PoiRequest, RadiusAndUnits) {
    const RadiusCase cases[] = {
        {__LINE__, "", 0.5, 1, 0.5},
        {__LINE__, "POIRad=8&POIRadUnits=km", 8, 0, 8 / 1.609},
        {__LINE__, "POIRad=8&POIRadUnits=KM", 8, 0, 8 / 1.609},
        {__LINE__, "POIRad=2.5&POIRadUnits=miles", 2.5, 1, 2.5},
        {__LINE__, "POIRad=3", 3, 1, 3},
        // Not a distance: the default stays.
        {__LINE__, "POIRad=-4", 0.5, 1, 0.5},
        {__LINE__, "POIRad=nan", 0.5, 1, 0.5},
        {__LINE__, "POIRad=abc", 0, 1, 0},  // read as a decimal number: 0
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        FormFields fields;
        fields.ParseInput(c.query);
        TripState trip;
        ReadPOIRequest(fields, trip);
        EXPECT_DOUBLE_EQ(trip.poiRadius, c.radius);
        EXPECT_EQ(trip.poiRadiusInMiles, c.inMiles);
        EXPECT_DOUBLE_EQ(PoiRadiusInMiles(trip), c.miles);
    }
}

TEST(PoiRequest, ChosenCategoriesAreSelectedWithTheirSubtrees) {
    TripState trip;
    // Only C and E are route categories; E's identifier (5) is larger than
    // the number of route categories (2) and can still be chosen.
    trip.poiCategories = Load({":GGAX:A:A:::1:0:0", ":GGAX:B:B:::2:0:0", ":GGAX:C:C:::3:0:1",
                               "PC3:GGAX:D:D:::4:0:0", ":GGAX:E:E:::5:0:1"});
    FormFields fields;
    fields.ParseInput("MPOICAT3=on&MPOICAT5=1&MPOICAT6=1&MPOICAT=1");
    ReadPOIRequest(fields, trip);
    std::string selected;
    for (const auto& category : trip.poiCategories->All()) {
        if (category->IsSelected()) selected += category->Name().str();
    }
    EXPECT_EQ(selected, "CDE");
    EXPECT_EQ(Names(trip.poiCategories->SelectedRouteCategories()), "C,E");
}

TEST(PoiRequest, WithoutACategorySetOnlyTheRadiusIsRead) {
    TripState trip;
    FormFields fields;
    fields.ParseInput("POIRad=4&MPOICAT1=1");
    ReadPOIRequest(fields, trip);
    EXPECT_DOUBLE_EQ(trip.poiRadius, 4);
}

}  // namespace
}  // namespace hodomex

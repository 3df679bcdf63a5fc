/*
 * Reads the numbered category definitions into one owning list and sorts them into a first-flag
 * list and a route list, which hold plain pointers into it. Lookups and the route iteration work
 * on what that load left behind.
 */
#include "trip/poi_category_set.h"

#include <optional>
#include <string>
#include <string_view>

#include "services/colon_fields.h"

namespace hodomex {

namespace {

constexpr const char* kSection = "POIS";

// k of a parent field "PCk" (any case), or 0 when the field is not of that
// form.
size_t ParentNumber(std::string_view text) {
    if (text.size() < 3 || !EqualsIgnoreCase(text.substr(0, 2), "PC")) return 0;
    size_t number = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        // Checking the size before the next digit keeps the number at 1000009 or below, so it
        // cannot overflow. "PC12" gives 12, "PC1x" gives 0.
        if (text[i] < '0' || text[i] > '9' || number > 100000) return 0;
        number = number * 10 + static_cast<size_t>(text[i] - '0');
    }
    return number;
}

}  // namespace

void PoiCategorySet::LoadPOICategories(const ConfiguredProgram& config) {
    for (int n = 1;; ++n) {
        const std::string key = "PC" + std::to_string(n);
        const std::optional<std::string_view> value = config.GetStringView(key.c_str(), kSection);
        if (!value) break;

        const std::string_view definition = AfterFirstColonView(*value);
        std::unique_ptr<PoiCategory> category = ParsePoiCategory(definition);
        // A skipped definition takes no place in all_: if PC1 does not parse, the category of PC2
        // is the one that a parent field "PC1" names.
        if (!category) continue;

        // Only a category read before this one can be its parent.
        const size_t parent = ParentNumber(ColonFieldView(*value, 0));
        // The category itself is not in all_ yet, so its own number or a later one leaves it
        // without a parent.
        if (parent >= 1 && parent <= all_.size()) all_[parent - 1]->AddSubCategory(category.get());

        // The definition's fields: the source keyword, then the record's.
        const std::string_view flags = ColonFieldsFrom(definition, 1 + category->FieldCount());
        if (ColonFieldView(flags, 0) == "1") firstFlagged_.push_back(category.get());
        if (ColonFieldView(flags, 1) == "1") route_.push_back(category.get());
        // Moving the owner does not move the category, so the pointers stored above stay valid.
        all_.push_back(std::move(category));
    }
}

PoiCategory* PoiCategorySet::FindByIdentifier(int32_t identifier) const {
    for (const auto& category : all_) {
        if (category->Identifier() == identifier) return category.get();
    }
    return nullptr;
}

std::vector<PoiCategory*> PoiCategorySet::SelectedRouteCategories() const {
    std::vector<PoiCategory*> selected;
    for (PoiCategory* category : route_) {
        if (category->IsSelected()) selected.push_back(category);
    }
    return selected;
}

PoiCategory* PoiCategorySet::FirstRouteCategory() {
    cursor_ = 0;
    return route_.empty() ? nullptr : route_.front();
}

PoiCategory* PoiCategorySet::NextRouteCategory() {
    // Null before FirstRouteCategory was called (cursor -1) and on every call past the end.
    if (cursor_ < 0 || static_cast<size_t>(cursor_) >= route_.size()) return nullptr;
    ++cursor_;
    return static_cast<size_t>(cursor_) < route_.size() ? route_[static_cast<size_t>(cursor_)] : nullptr;
}

}  // namespace hodomex

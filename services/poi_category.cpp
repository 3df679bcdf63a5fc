/*
 * Turns a colon-separated definition into a category record that has a number, its texts and links
 * to sub-categories. ParsePoiCategory picks the kind by the word before the first colon, cuts the
 * rest into fields and hands them to the constructor, which draws the identifier from liveCount.
 * Because destruction lowers that count, identifiers stay distinct only while no record is
 * destroyed before a later one is made.
 */
#include "services/poi_category.h"

#include <limits>

#include "services/colon_fields.h"

namespace hodomex {

namespace {

int32_t liveCount = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number: white space skipped, an optional sign, then
// the digits up to the first other character; 0 without digits. Values
// beyond 32 bits are held at the nearest limit.
int32_t LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t value = 0;
    // One above the 32-bit maximum, so that -2147483648 still fits. Holding the value here after
    // every digit keeps value * 10 far from 64-bit overflow; "99999999999" ends at 2147483648 and
    // is then lowered to 2147483647.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

PoiCategory::PoiCategory(const RecordFields& fields)
    : identifier_(++liveCount), name_(fields[0]), displayTypeName_(fields[1]), field2_(fields[2]), field3_(fields[3]) {}

PoiCategory::~PoiCategory() { --liveCount; }

void PoiCategory::SetSelected(bool selected) {
    selected_ = selected;
    // The recursion does not track visited records, so sub-category links must not form a cycle.
    for (PoiCategory* sub : subCategories_) sub->SetSelected(selected);
}

bool PoiCategory::IsSelected() const {
    if (selected_) return true;
    for (const PoiCategory* sub : subCategories_) {
        if (sub->IsSelected()) return true;
    }
    return false;
}

void PoiCategory::AddSubCategory(PoiCategory* category) {
    if (category) subCategories_.push_back(category);
}

GgaxPoiCategory::GgaxPoiCategory(const RecordFields& fields)
    : PoiCategory(fields), displayTypeValue_(LeadingNumber(fields[4])) {}

std::unique_ptr<PoiCategory> ParsePoiCategory(std::string_view definition) {
    const size_t colon = definition.find(':');
    if (colon == std::string_view::npos) return nullptr;
    const std::string_view keyword = definition.substr(0, colon);
    const bool ggax = EqualsIgnoreCase(keyword, "GGAX");
    // Both refusals come before a record is constructed, so a rejected definition uses up no
    // identifier.
    if (!ggax && !EqualsIgnoreCase(keyword, "NAVT")) return nullptr;
    PoiCategory::RecordFields fields;
    CutColonFields(definition.substr(colon + 1), fields);
    if (ggax) return std::make_unique<GgaxPoiCategory>(fields);
    return std::make_unique<NavtPoiCategory>(fields);
}

int32_t LivePoiCategoryCount() { return liveCount; }

void ResetPoiCategoryCount() { liveCount = 0; }

}  // namespace hodomex

// POI categories: one record per category definition of the configuration.
//
// A definition is "SOURCE:NAME:DISPLAY TYPE NAME:FIELD2:FIELD3[:VALUE]..."
// where SOURCE is "GGAX" or "NAVT" (any case). A GGAX category also carries
// a display type value (its fifth record field), under which the map
// database server and the map server know its places. Fields after those a
// kind uses are its two flag fields, read by the category set of the trip.
//
// Identifiers: a process-wide count of live records is incremented by every
// construction, which takes the new count as its identifier, and decremented
// by every destruction. Records made while one configuration is read
// therefore carry 1, 2, 3, ... in reading order; the trip's MPOICAT field
// names are built from them. Records are held by std::unique_ptr and are
// neither copied nor moved, so the count always matches the live records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

class GgaxPoiCategory;
class NavtPoiCategory;

class PoiCategory {
public:
    // The record fields the kinds read, cut from the definition once: name,
    // display type name, field 2, field 3 and a GGAX category's value.
    using RecordFields = std::array<std::string_view, 5>;

    virtual ~PoiCategory();
    PoiCategory(const PoiCategory&) = delete;
    PoiCategory& operator=(const PoiCategory&) = delete;
    PoiCategory(PoiCategory&&) = delete;
    PoiCategory& operator=(PoiCategory&&) = delete;

    virtual NavtPoiCategory* AsNavtCategory() = 0;
    virtual GgaxPoiCategory* AsGgaxCategory() = 0;
    const NavtPoiCategory* AsNavtCategory() const { return const_cast<PoiCategory*>(this)->AsNavtCategory(); }
    const GgaxPoiCategory* AsGgaxCategory() const { return const_cast<PoiCategory*>(this)->AsGgaxCategory(); }
    // The number of record fields the kind uses; the flag fields follow.
    virtual int32_t FieldCount() const = 0;

    int32_t Identifier() const { return identifier_; }
    const String& Name() const { return name_; }
    const String& DisplayTypeName() const { return displayTypeName_; }
    const String& Field2() const { return field2_; }
    const String& Field3() const { return field3_; }

    // Sets the flag on this record and its whole subtree.
    void SetSelected(bool selected);
    // True when this record or anything below it is selected.
    bool IsSelected() const;
    // Not owned; a null pointer is ignored.
    void AddSubCategory(PoiCategory* category);
    const std::vector<PoiCategory*>& SubCategories() const { return subCategories_; }

protected:
    explicit PoiCategory(const RecordFields& fields);

private:
    int32_t identifier_;
    String name_;
    String displayTypeName_;
    String field2_;
    String field3_;
    bool selected_ = false;
    std::vector<PoiCategory*> subCategories_;
};

class GgaxPoiCategory : public PoiCategory {
public:
    explicit GgaxPoiCategory(const RecordFields& fields);

    NavtPoiCategory* AsNavtCategory() override { return nullptr; }
    GgaxPoiCategory* AsGgaxCategory() override { return this; }
    int32_t FieldCount() const override { return 5; }

    int32_t DisplayTypeValue() const { return displayTypeValue_; }

private:
    int32_t displayTypeValue_;
};

class NavtPoiCategory : public PoiCategory {
public:
    explicit NavtPoiCategory(const RecordFields& fields) : PoiCategory(fields) {}

    NavtPoiCategory* AsNavtCategory() override { return this; }
    GgaxPoiCategory* AsGgaxCategory() override { return nullptr; }
    int32_t FieldCount() const override { return 4; }
};

// A new record for a definition, or null when it has no ':' or its source
// keyword is neither "GGAX" nor "NAVT".
std::unique_ptr<PoiCategory> ParsePoiCategory(std::string_view definition);

// The number of live category records.
int32_t LivePoiCategoryCount();
// Starts the count afresh; a long-lived process calls it between requests,
// after the request's records are gone, so the next request numbers from 1.
void ResetPoiCategoryCount();

}  // namespace hodomex

/*
 * Looks up one request field, treating each end other than 0 as the destination.
 */
#include "trip/poi_category_name.h"

namespace hodomex {

String EndPoiCategoryName(const FormFields& fields, int end) {
    String category;
    if (!fields.GetField(end == 0 ? "OPC" : "DPC", category) || category == "null") return String();
    return category;
}

}  // namespace hodomex

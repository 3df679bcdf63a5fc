// The POI category an end was asked for, as the request gave it in OPC
// (origin) or DPC (destination); empty when the field is absent or "null".
#pragma once

#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

String EndPoiCategoryName(const FormFields& fields, int end);

}  // namespace hodomex

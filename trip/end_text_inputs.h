// The text inputs of the trip form, pre-filled with what the user entered
// for an end: <INPUT TYPE=TEXT NAME=field VALUE="value" + the closing text
// of its row. A static end (STATIC_ORIGIN / STATIC_DESTINATION "1") is fixed,
// so its value is shown as text followed by a newline instead. Values come
// from the request and are HTML-escaped.
//
//   item           field              closing
//   origin_addr    ADDR_ORIGIN        " SIZE=20 MAXLENGTH=30>\n
//   dest_addr      ADDR_DESTINATION   " SIZE=20 MAXLENGTH=30> \n   (blank before the newline)
//   origin_zip     ZO                 " SIZE=10 MAXLENGTH=10>\n
//   dest_zip       ZD                 " SIZE=10 MAXLENGTH=10>\n
//   origin_city    CITY_ORIGIN        " SIZE=20 MAXLENGTH=30>\n
//   dest_city      CITY_DESTINATION   " SIZE=20 MAXLENGTH=30>\n
//   origin_state   STATE_ORIGIN       " SIZE=6 MAXLENGTH=2>\n
//   dest_state     STATE_DESTINATION  " SIZE=6 MAXLENGTH=2>\n
#pragma once

#include "base/location_input.h"
#include "base/text_string.h"

namespace hodomex {

enum class EndTextField { kAddress, kPostalCode, kCity, kState };

// The input of one field of an end (0 origin, 1 destination).
String EndTextInput(EndTextField field, int end, const LocationInput& input);

}  // namespace hodomex

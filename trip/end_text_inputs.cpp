/*
 * Builds the markup of one form field of a trip end. EndTextInput picks the value with ValueOf,
 * escapes it, and for an end that is not static wraps it in the name and closing text that RowOf
 * supplies.
 */
#include "trip/end_text_inputs.h"

#include "base/html_escape.h"

namespace hodomex {

namespace {

struct TextInputRow {
    const char* originName;
    const char* destinationName;
    // Starts with the quote that closes VALUE.
    const char* originClosing;
    const char* destinationClosing;
};

const TextInputRow& RowOf(EndTextField field) {
    static const TextInputRow kAddress{"ADDR_ORIGIN", "ADDR_DESTINATION", "\" SIZE=20 MAXLENGTH=30>\n",
                                       "\" SIZE=20 MAXLENGTH=30> \n"};
    static const TextInputRow kPostalCode{"ZO", "ZD", "\" SIZE=10 MAXLENGTH=10>\n", "\" SIZE=10 MAXLENGTH=10>\n"};
    static const TextInputRow kCity{"CITY_ORIGIN", "CITY_DESTINATION", "\" SIZE=20 MAXLENGTH=30>\n",
                                    "\" SIZE=20 MAXLENGTH=30>\n"};
    static const TextInputRow kState{"STATE_ORIGIN", "STATE_DESTINATION", "\" SIZE=6 MAXLENGTH=2>\n",
                                     "\" SIZE=6 MAXLENGTH=2>\n"};
    switch (field) {
        case EndTextField::kAddress: return kAddress;
        case EndTextField::kPostalCode: return kPostalCode;
        case EndTextField::kCity: return kCity;
        // Leaves the switch for the final return, so the function returns a row on every path.
        case EndTextField::kState: break;
    }
    return kState;
}

const String& ValueOf(EndTextField field, const Place& place) {
    switch (field) {
        case EndTextField::kAddress: return place.address1;
        case EndTextField::kPostalCode: return place.postalCode;
        case EndTextField::kCity: return place.city;
        case EndTextField::kState: break;
    }
    return place.state;
}

}  // namespace

String EndTextInput(EndTextField field, int end, const LocationInput& input) {
    // Escaped before the static test, so both forms of output get the escaped value.
    const String value = EscapeHtml(ValueOf(field, input.place));
    if (input.isStatic) return value + "\n";
    const TextInputRow& row = RowOf(field);
    // Any end other than 0 is treated as the destination.
    const bool origin = end == 0;
    // Starting from a String makes each + join text rather than add to a char pointer.
    return String("<INPUT TYPE=TEXT NAME=") + (origin ? row.originName : row.destinationName) + " VALUE=\"" + value +
           (origin ? row.originClosing : row.destinationClosing);
}

}  // namespace hodomex

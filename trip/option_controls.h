// The radio buttons, check boxes and buttons of the trip form, set from the
// current route options and dialogue modes. The single elements are what
// the result variables $GEO_FASTEST_ROUTE, $GEO_AVOID_..., $GEO_TRIP_DOOR,
// $GEO_RESULTS_TEXT and the like yield: a fixed opening text, "CHECKED"
// when the option holds, then ">" (the template supplies the label). The
// spelling and spacing are what existing pages and scripts match, so they
// are kept exactly, including the two blanks after CHECKBOX in the avoid
// boxes and the single blank in the limited-access box.
#pragma once

#include <cstdint>

#include "base/form_fields.h"
#include "base/text_string.h"
#include "protocol/trek.h"
#include "services/message_dictionary.h"

namespace hodomex {

// Display modes of the result page.
enum DisplayMode : int32_t { kDisplayText = 0, kDisplayOverview = 1, kDisplayTurns = 2 };

// opening + "CHECKED" when checked + ">".
String CheckableElement(const String& opening, bool checked);

// <INPUT TYPE="RADIO" NAME="route_type" VALUE="fastest"|"shortest" ...>
String RouteTypeRadio(const char* routeType, const CZLTrek& trek);
// <INPUT TYPE="CHECKBOX"  NAME="avoid_..." VALUE="1" ...>, checked when the
// field's avoid bit is set; avoid_lmtd_access when both highway bits are.
String AvoidCheckBox(const char* field, const CZLTrek& trek);
// The whole narrative check box, checked unless brief narrative is set.
String DetailedNarrativeCheckBox(const CZLTrek& trek);

// quest_mode "trek", "hodomex" or none: door to door; "trip": city to city.
bool RequestsDoorToDoor(const FormFields& fields);
bool RequestsCityToCity(const FormFields& fields);
String TripDoorRadio(const FormFields& fields);
String TripCityRadio(const FormFields& fields);
// <INPUT TYPE="RADIO" NAME="results_display_mode" VALUE="text"|"overview"|"turns" ...>
String ResultsDisplayRadio(DisplayMode mode, int32_t displayMode);

// "trip_type_checkbox": the two quest-mode radios with their fixed English
// labels.
String TripTypeButtons(const FormFields& fields);
// "results_display_buttons": the three display radios in a table, labelled
// with messages 44, 45 and 46.
String ResultsDisplayButtons(int32_t displayMode, const MessageDictionary& messages);
// <INPUT TYPE="SUBMIT" VALUE="label">; "more_routes_button" has message
// 47, "redisplay_results_button" message 48.
String SubmitButton(const String& label);

}  // namespace hodomex

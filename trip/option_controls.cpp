/*
 * Builds the form controls as HTML text from the request fields, the route options and the display
 * mode. Most elements pass through CheckableElement, which joins an opening text, the optional
 * "CHECKED" and the closing ">". The grouped controls add labels or table cells around the same
 * elements, so a radio has the same spelling alone and in its group.
 */
#include "trip/option_controls.h"

#include "trip/route_options.h"

namespace hodomex {

namespace {

// Both openings end in a blank, which separates the last attribute from "CHECKED" and stays in the
// text when nothing is checked: VALUE="trek" >.
constexpr const char* kTripDoorOpening = "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trek\" ";
constexpr const char* kTripCityOpening = "<INPUT TYPE=\"RADIO\" NAME=\"quest_mode\" VALUE=\"trip\" ";

// An absent field has to come out as an empty mode, since RequestsDoorToDoor takes that as the
// default.
String QuestMode(const FormFields& fields) {
    String mode;
    fields.GetField("quest_mode", mode);
    return mode;
}

}  // namespace

String CheckableElement(const String& opening, bool checked) {
    return opening + (checked ? "CHECKED" : "") + ">";
}

String RouteTypeRadio(const char* routeType, const CZLTrek& trek) {
    const String opening = String("<INPUT TYPE=\"RADIO\" NAME=\"route_type\" VALUE=\"") + routeType + "\" ";
    return CheckableElement(opening, IsRouteControlChecked("route_type", routeType, trek));
}

String AvoidCheckBox(const char* field, const CZLTrek& trek) {
    // The limited-access box has one blank after CHECKBOX, the others two.
    const bool limitedAccess = String(field) == kAvoidLimitedAccessField;
    const String opening =
        String(limitedAccess ? "<INPUT TYPE=\"CHECKBOX\" NAME=\"" : "<INPUT TYPE=\"CHECKBOX\"  NAME=\"") + field +
        "\" VALUE=\"1\" ";
    return CheckableElement(opening, IsRouteControlChecked(field, "1", trek));
}

// The flag means the opposite of the box: brief narrative set leaves the box unchecked.
String DetailedNarrativeCheckBox(const CZLTrek& trek) {
    return (trek.GetFlags() & kTrekBriefNarrative) ? "<INPUT TYPE=\"CHECKBOX\" NAME=\"DetailedNarr\" VALUE=\"1\">"
                                                   : "<INPUT TYPE=\"CHECKBOX\" NAME=\"DetailedNarr\" VALUE=\"1\" CHECKED>";
}

// Not the negation of RequestsCityToCity: a mode such as "walk" satisfies neither, and then
// neither radio is checked.
bool RequestsDoorToDoor(const FormFields& fields) {
    const String mode = QuestMode(fields);
    return mode.IsEmpty() || mode == "trek" || mode == "hodomex";
}

bool RequestsCityToCity(const FormFields& fields) { return QuestMode(fields) == "trip"; }

String TripDoorRadio(const FormFields& fields) { return CheckableElement(kTripDoorOpening, RequestsDoorToDoor(fields)); }

String TripCityRadio(const FormFields& fields) { return CheckableElement(kTripCityOpening, RequestsCityToCity(fields)); }

// `mode` is the index into kValues, so the order of the words must follow the DisplayMode values
// 0, 1 and 2. `displayMode` is only compared; a number outside that range checks no radio.
String ResultsDisplayRadio(DisplayMode mode, int32_t displayMode) {
    static constexpr const char* kValues[] = {"text", "overview", "turns"};
    const String opening =
        String("<INPUT TYPE=\"RADIO\" NAME=\"results_display_mode\" VALUE=\"") + kValues[mode] + "\" ";
    return CheckableElement(opening, displayMode == mode);
}

String TripTypeButtons(const FormFields& fields) {
    // The labels take the place of the elements' closing ">".
    String text = String(kTripDoorOpening) + (RequestsDoorToDoor(fields) ? "CHECKED" : "") + "> Door-to-Door\n";
    text += String(kTripCityOpening) + (RequestsCityToCity(fields) ? "CHECKED" : "") + "> City-to-City\n";
    return text;
}

String ResultsDisplayButtons(int32_t displayMode, const MessageDictionary& messages) {
    // Each radio's ">" is followed by the cell change; the first by two blanks.
    auto radio = [displayMode](DisplayMode mode) {
        const String element = ResultsDisplayRadio(mode, displayMode);
        // Cuts off the final ">" so that the rows below can write it together with their own
        // spacing.
        return element.Left(element.Length() - 1);
    };
    String text = "<TABLE BORDER=0>\n<TR><TD >\n";
    text += radio(kDisplayText) + ">  </TD><TD>\n" + messages.GetMessage(44) + "\n" + "</TD><TD>\n";
    text += radio(kDisplayOverview) + "> </TD><TD>\n" + messages.GetMessage(45) + "\n" + "</TD><TD>\n";
    text += radio(kDisplayTurns) + "> </TD><TD>\n" + messages.GetMessage(46) + "\n";
    text += "</TD></TR></TABLE>\n";
    return text;
}

String SubmitButton(const String& label) { return "<INPUT TYPE=\"SUBMIT\" VALUE=\"" + label + "\">\n"; }

}  // namespace hodomex

/*
 * Maps the names of template output items to the code that writes them. TripOutputItems registers
 * a writer for each trip item once, in its constructor; Write then looks a name up and runs its
 * writer, which builds the text at that moment and passes it to the page. Items registered without
 * a writer wait for Provide. WriteBaseOutputItem is the second stage for names the trip does not
 * list, and it keeps no state of its own.
 */
#include "trip/output_items.h"

#include "trip/candidate_lists.h"
#include "trip/end_text_inputs.h"
#include "trip/hidden_fields.h"
#include "trip/option_controls.h"

namespace hodomex {

namespace {

// The items the constructor lists (more would only regrow the list).
constexpr size_t kTripOutputItemCount = 31;

void WriteLine(const FormFieldSources& sources, const String& text) { sources.page.OutputLine(text.str()); }

}  // namespace

// The writers capture `this` and references into sources_, so they are valid only as long as this
// object stays where it is; the deleted copy operations keep it there.
TripOutputItems::TripOutputItems(FormFieldSources sources) : sources_(std::move(sources)) {
    // Room for every item below at once (the names are literals, kept
    // without a copy).
    items_.Reserve(kTripOutputItemCount);
    // Must refer to the member, not to the parameter: the parameter has been moved from and is
    // gone once the constructor returns, while the writers run later.
    const TripContext& c = sources_.context;
    const MessageDictionary& messages = sources_.messages;

    // Two separate Line calls, because the trip part has to come before the base part and each is
    // a line of its own.
    items_.Add("hidden", [this, &c] {
        Line(TripHiddenFields(c.fields, c.origin, c.destination));
        Line(BaseHiddenFields(c.origin, c.destination));
    });
    items_.Add("avoid_hidden", [this, &c] { Line(HiddenAvoidFields(c.fields)); });
    items_.Add("route_type_hidden", [this, &c] { Line(HiddenRouteType(c.fields)); });
    items_.Add("hidden_origin_destination", [this, &c] { Line(HiddenEnds(c.origin, c.destination)); });
    items_.Add("hidden_trek_options", [this, &c] { Line(HiddenTrekOptions(c.trip.trek)); });

    // In these calls 0 stands for the origin and 1 for the destination; number and end must be
    // changed together.
    items_.Add("origin_addr", [this, &c] { Line(EndTextInput(EndTextField::kAddress, 0, c.origin)); });
    items_.Add("dest_addr", [this, &c] { Line(EndTextInput(EndTextField::kAddress, 1, c.destination)); });
    items_.Add("origin_zip", [this, &c] { Line(EndTextInput(EndTextField::kPostalCode, 0, c.origin)); });
    items_.Add("dest_zip", [this, &c] { Line(EndTextInput(EndTextField::kPostalCode, 1, c.destination)); });

    for (int end = 0; end < 2; ++end) {
        // `end` is captured by value, since the loop variable no longer exists when the writer
        // runs.
        items_.Add(end == 0 ? "origin_block_ambig_list" : "dest_block_ambig_list", [this, &c, end] {
            const String list = BlockCandidateList(c.trip, c.flags.routeStatus, end);
            // An empty list would otherwise leave a blank line in the page. Write still returns
            // true in that case, so the base is not asked.
            if (!list.IsEmpty()) Line(list);
        });
    }
    for (int end = 0; end < 2; ++end) {
        items_.Add(end == 0 ? "origin_street_ambig_list" : "dest_street_ambig_list", [this, &c, end] {
            const String list = StreetCandidateList(c.trip, end, c.End(end).place);
            if (!list.IsEmpty()) Line(list);
        });
    }
    for (int end = 0; end < 2; ++end) {
        items_.Add(end == 0 ? "origin_zip_ambig_list" : "dest_zip_ambig_list", [this, &c, end] {
            const String list = PostalCodeCandidateList(c.trip, end);
            if (!list.IsEmpty()) Line(list);
        });
    }

    // The POI lists, category lists and chosen POIs.
    for (const char* item : {"origin_poi_ambig_list", "dest_poi_ambig_list", "origin_poi_cat_list",
                             "dest_poi_cat_list", "origin_poi", "dest_poi"}) {
        // Reserves the name and its place in the order without a writer; until Provide fills it,
        // Write returns false.
        items_.Add(item);
    }

    items_.Add("trip_type_checkbox", [this, &c] { Line(TripTypeButtons(c.fields)); });
    items_.Add("more_routes_button", [this, &messages] { Line(SubmitButton(messages.GetMessage(47))); });
    items_.Add("results_display_buttons",
               [this, &c, &messages] { Line(ResultsDisplayButtons(c.flags.displayMode, messages)); });
    items_.Add("redisplay_results_button", [this, &messages] { Line(SubmitButton(messages.GetMessage(48))); });
    items_.Add("general_message", [this, &c, &messages] { Line(TripGeneralMessage(c, messages)); });

    // The hidden fields of the maps' click-through links.
    for (const char* item : {"hidden_overview_map", "hidden_origin_map", "hidden_dest_map"}) items_.Add(item);

    // endAnswers is called when the message is written, not here, so the answers are those of that
    // moment.
    items_.Add("origin_message",
               [this, &c, &messages] { Line(TripEndMessage(c, messages, 0, sources_.endAnswers(0))); });
    items_.Add("dest_message",
               [this, &c, &messages] { Line(TripEndMessage(c, messages, 1, sources_.endAnswers(1))); });
}

std::optional<bool> TripOutputItems::Write(const String& item) const {
    const Writer* writer = items_.Find(item);
    if (!writer) return std::nullopt;
    // An empty std::function must not be called, as it would throw. False, unlike nullopt, tells
    // the caller that the name is known.
    if (!*writer) return false;
    (*writer)();
    return true;
}

// Some names here are trip items as well, such as "hidden" and "general_message". The trip's
// versions take precedence when Write is tried first, and this function then serves the names it
// answers with nullopt.
bool WriteBaseOutputItem(const String& item, const FormFieldSources& sources) {
    const TripContext& c = sources.context;
    // The prefix picks the end for all branches. "hidden" and "general_message" also get 0 but do
    // not use it.
    const int end = item.Find("dest_") == 0 ? 1 : 0;
    if (item == "hidden") {
        WriteLine(sources, BaseHiddenFields(c.origin, c.destination));
    } else if (item == "origin_city" || item == "dest_city") {
        WriteLine(sources, EndTextInput(EndTextField::kCity, end, c.End(end)));
    } else if (item == "origin_city_ambig_list" || item == "dest_city_ambig_list") {
        const String list = CityCandidateList(c.trip, end);
        if (!list.IsEmpty()) WriteLine(sources, list);
    } else if (item == "origin_state" || item == "dest_state") {
        WriteLine(sources, EndTextInput(EndTextField::kState, end, c.End(end)));
    } else if (item == "origin_message" || item == "dest_message") {
        WriteLine(sources, BaseEndMessage(c, sources.messages, end, sources.endAnswers(end)));
    } else if (item == "general_message") {
        WriteLine(sources, BaseGeneralMessage(c, sources.messages));
    } else {
        return false;
    }
    return true;
}

}  // namespace hodomex

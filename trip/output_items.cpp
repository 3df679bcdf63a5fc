/*
 * Writes the form fields, lists, buttons and messages that a template asks for by name. One table
 * built at compile time pairs each trip item with a plain function, and an item's place in that
 * table is also its place in the name index and in the writers that other layers hand in. A write
 * looks the name up, then runs the handed-in writer if there is one, else the table's own. A name
 * outside the table is reported back as such, so that the caller can turn to the application
 * base's items, which a separate function picks by comparing names.
 */
#include "trip/output_items.h"

#include "trip/candidate_lists.h"
#include "trip/end_text_inputs.h"
#include "trip/hidden_fields.h"
#include "trip/option_controls.h"
#include "trip/static_name_index.h"

namespace hodomex {

namespace {

// The page ends the line itself, so a text that already ends in a newline leaves a blank line
// after it.
void WriteLine(const FormFieldSources& sources, const String& text) { sources.page.OutputLine(text.str()); }

// A trip item and the trip's own writer of it (null for the items other
// layers write).
struct OutputItem {
    std::string_view name;
    void (*write)(const FormFieldSources& sources);
};

// The end is a template argument because the table stores plain function pointers, which have no
// room for an end number: 0 is the origin, 1 the destination.
template <int End>
void WriteBlockList(const FormFieldSources& s) {
    const String list = BlockCandidateList(s.context.trip, s.context.flags.routeStatus, End);
    // Without this test an end with no candidates would still put an empty line into the page.
    if (!list.IsEmpty()) WriteLine(s, list);
}
template <int End>
void WriteStreetList(const FormFieldSources& s) {
    const String list = StreetCandidateList(s.context.trip, End, s.context.End(End).place);
    if (!list.IsEmpty()) WriteLine(s, list);
}
template <int End>
void WritePostalCodeList(const FormFieldSources& s) {
    const String list = PostalCodeCandidateList(s.context.trip, End);
    if (!list.IsEmpty()) WriteLine(s, list);
}
template <int End>
void WriteEndMessage(const FormFieldSources& s) {
    // There is no test for an empty text here, unlike the lists. The end's answers are asked for
    // at each write, so they are those of that moment and not of the construction.
    WriteLine(s, TripEndMessage(s.context, s.messages, End, s.endAnswers(End)));
}

using S = const FormFieldSources&;
// The lambdas must stay without captures: only then do they convert to the function pointer and
// can the table be constexpr. Moving an entry changes the number under which NameAt gives it.
constexpr OutputItem kItems[] = {
    {"hidden",
     [](S s) {
         WriteLine(s, TripHiddenFields(s.context.fields, s.context.origin, s.context.destination));
         WriteLine(s, BaseHiddenFields(s.context.origin, s.context.destination));
     }},
    {"avoid_hidden", [](S s) { WriteLine(s, HiddenAvoidFields(s.context.fields)); }},
    {"route_type_hidden", [](S s) { WriteLine(s, HiddenRouteType(s.context.fields)); }},
    {"hidden_origin_destination", [](S s) { WriteLine(s, HiddenEnds(s.context.origin, s.context.destination)); }},
    {"hidden_trek_options", [](S s) { WriteLine(s, HiddenTrekOptions(s.context.trip.trek)); }},

    {"origin_addr", [](S s) { WriteLine(s, EndTextInput(EndTextField::kAddress, 0, s.context.origin)); }},
    {"dest_addr", [](S s) { WriteLine(s, EndTextInput(EndTextField::kAddress, 1, s.context.destination)); }},
    {"origin_zip", [](S s) { WriteLine(s, EndTextInput(EndTextField::kPostalCode, 0, s.context.origin)); }},
    {"dest_zip", [](S s) { WriteLine(s, EndTextInput(EndTextField::kPostalCode, 1, s.context.destination)); }},

    {"origin_block_ambig_list", WriteBlockList<0>},
    {"dest_block_ambig_list", WriteBlockList<1>},
    {"origin_street_ambig_list", WriteStreetList<0>},
    {"dest_street_ambig_list", WriteStreetList<1>},
    {"origin_zip_ambig_list", WritePostalCodeList<0>},
    {"dest_zip_ambig_list", WritePostalCodeList<1>},

    // The POI lists, category lists and chosen POIs.
    {"origin_poi_ambig_list", nullptr},
    {"dest_poi_ambig_list", nullptr},
    {"origin_poi_cat_list", nullptr},
    {"dest_poi_cat_list", nullptr},
    {"origin_poi", nullptr},
    {"dest_poi", nullptr},

    {"trip_type_checkbox", [](S s) { WriteLine(s, TripTypeButtons(s.context.fields)); }},
    {"more_routes_button", [](S s) { WriteLine(s, SubmitButton(s.messages.GetMessage(47))); }},
    {"results_display_buttons",
     [](S s) { WriteLine(s, ResultsDisplayButtons(s.context.flags.displayMode, s.messages)); }},
    {"redisplay_results_button", [](S s) { WriteLine(s, SubmitButton(s.messages.GetMessage(48))); }},
    {"general_message", [](S s) { WriteLine(s, TripGeneralMessage(s.context, s.messages)); }},

    // The hidden fields of the maps' click-through links.
    {"hidden_overview_map", nullptr},
    {"hidden_origin_map", nullptr},
    {"hidden_dest_map", nullptr},

    {"origin_message", WriteEndMessage<0>},
    {"dest_message", WriteEndMessage<1>},
    // Our own item: the ends for the way back, each with the other's names.
    {"hidden_reversed_ends",
     [](S s) { WriteLine(s, ReversedHiddenEnds(s.context.origin, s.context.destination)); }},
};
// Both the name index and provided_ are sized by kCount, not by the table. An entry added without
// raising kCount would otherwise compile and never be found.
static_assert(std::size(kItems) == TripOutputItems::kCount);

constexpr std::array<std::string_view, TripOutputItems::kCount> NamesOfItems() {
    std::array<std::string_view, TripOutputItems::kCount> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kItems[i].name;
    return names;
}
// Find ignores case, so "HIDDEN" leads to place 0 like "hidden".
constexpr StaticNameIndex<TripOutputItems::kCount> kIndex{NamesOfItems()};

}  // namespace

// The page and the messages are held by reference and must outlive this object.
TripOutputItems::TripOutputItems(FormFieldSources sources) : sources_(std::move(sources)) {}

String TripOutputItems::NameAt(size_t index) { return String(kIndex.NameAt(index)); }

// For an unknown name the writer is dropped and nothing changes. "hidden_dest_map" is place 28, so
// its writer goes into provided_[28].
bool TripOutputItems::Provide(std::string_view item, Writer writer) {
    const std::optional<size_t> place = kIndex.Find(item);
    if (!place) return false;
    provided_[*place] = std::move(writer);
    return true;
}

std::optional<bool> TripOutputItems::Write(const String& item) const {
    const std::optional<size_t> place = kIndex.Find(item.str());
    if (!place) return std::nullopt;
    // Asked before the table, so a layer can also replace an item that the trip writes itself.
    if (const Writer& writer = provided_[*place]) {
        writer();
        return true;
    }
    // False and not nullopt: the name is a trip item that has no writer yet, which tells the
    // caller not to try the base's items.
    if (!kItems[*place].write) return false;
    kItems[*place].write(sources_);
    // True means that a writer ran. A list without candidates ends here too, though it put no line
    // into the page.
    return true;
}

// "hidden", "general_message" and the two end messages are trip items as well, so a caller that
// asks TripOutputItems first gets them answered there and reaches only the city and state items
// here.
bool WriteBaseOutputItem(const String& item, const FormFieldSources& sources) {
    const TripContext& c = sources.context;
    // The prefix must stand at the very start: "dest_city" gives 1, "origin_city" 0. "hidden" and
    // "general_message" also give 0 but do not use it.
    const int end = item.Find("dest_") == 0 ? 1 : 0;
    if (item == "hidden") {
        WriteLine(sources, BaseHiddenFields(c.origin, c.destination));
    } else if (item == "origin_city" || item == "dest_city") {
        WriteLine(sources, EndTextInput(EndTextField::kCity, end, c.End(end)));
    } else if (item == "origin_city_ambig_list" || item == "dest_city_ambig_list") {
        const String list = CityCandidateList(c.trip, end);
        // An empty list writes no line, yet the name counts as known and the answer is still true.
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

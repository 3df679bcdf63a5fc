// The items a template writes with <!$GEO_OUTPUT name>: generated form
// fields, lists, buttons and messages, each built as one text and handed to
// the page's OutputLine, so it passes variable substitution like any line.
//
// The trip application's items, in the order their names are tested:
//   hidden, avoid_hidden, route_type_hidden, hidden_origin_destination,
//   hidden_trek_options (hidden_fields.h); origin_addr, dest_addr,
//   origin_zip, dest_zip (end_text_inputs.h); origin_/dest_block_ambig_list,
//   _street_ambig_list, _zip_ambig_list (candidate_lists.h);
//   origin_/dest_poi_ambig_list, _poi_cat_list, origin_poi, dest_poi
//   (points-of-interest layer); trip_type_checkbox, more_routes_button,
//   results_display_buttons, redisplay_results_button (option_controls.h);
//   general_message (end_messages.h); hidden_overview_map,
//   hidden_origin_map, hidden_dest_map (maps layer); origin_message,
//   dest_message (end_messages.h); hidden_reversed_ends (hidden_fields.h,
//   an item of our own for the way back).
// The application base's items, tested after them: hidden (the static
// ends' part), origin_city, dest_city, origin_/dest_city_ambig_list,
// origin_state, dest_state, origin_message, dest_message, general_message.
//
// "hidden" writes two lines: the trip part, then the base part. A message
// item always writes its line, empty or not. An item of another layer
// writes nothing until that layer provides its writer.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "base/text_string.h"
#include "services/message_dictionary.h"
#include "template/czl_parser.h"
#include "trip/end_messages.h"
#include "trip/trip_context.h"

namespace hodomex {

// What the writers read, and the page they write to.
struct FormFieldSources {
    CZLParser& page;
    TripContext context;
    const MessageDictionary& messages;
    // The application's own end tests (end-ambiguous, end-needs-input),
    // which an application layer may override.
    std::function<EndAnswers(int end)> endAnswers;
};

class TripOutputItems {
public:
    using Writer = std::function<void()>;
    // The number of trip items (the names and the trip's own writers are a
    // table made at compile time, so a page costs nothing to list them).
    static constexpr size_t kCount = 32;

    explicit TripOutputItems(FormFieldSources sources);
    TripOutputItems(const TripOutputItems&) = delete;
    TripOutputItems& operator=(const TripOutputItems&) = delete;

    // Nullopt for a name that is not a trip item (the base's items are
    // tried next); otherwise whether something was written.
    std::optional<bool> Write(const String& item) const;

    // Fills or replaces the writer of a listed item; false for other names.
    bool Provide(std::string_view item, Writer writer);
    bool Provide(const String& item, Writer writer) { return Provide(std::string_view(item.str()), std::move(writer)); }
    bool Provide(const char* item, Writer writer) { return Provide(std::string_view(item), std::move(writer)); }

    static constexpr size_t Size() { return kCount; }
    static String NameAt(size_t index);

private:
    FormFieldSources sources_;
    // What other layers provided, in the items' places; an empty one leaves
    // the trip's own writer (if the item has one).
    std::array<Writer, kCount> provided_;
};

// The application base's items; false for a name it does not know.
bool WriteBaseOutputItem(const String& item, const FormFieldSources& sources);

}  // namespace hodomex

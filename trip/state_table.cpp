/*
 * Holds the constant table of states and provinces and answers two questions on it: which row
 * stands at an index, and whether a text names a place with routing. A row's position is its
 * number, so the order of the rows is part of the data.
 */
#include "trip/state_table.h"

namespace hodomex {

namespace {

// Rows may not be sorted, removed or inserted: each unused row keeps the later ones at their
// index, so that CO is row 8 and WY row 56. Canada as a whole is not routable, though its
// provinces are.
constexpr StateEntry kStates[kStateTableSize] = {
    {"  ", "state boundary", false},
    {"AL", "Alabama", true},
    {"AK", "Alaska", true},
    {"**", "", false},
    {"AZ", "Arizona", true},
    {"AR", "Arkansas", true},
    {"CA", "California", true},
    {"**", "", false},
    {"CO", "Colorado", true},
    {"CT", "Connecticut", true},
    {"DE", "Delaware", true},
    {"DC", "Washington DC", true},
    {"FL", "Florida", true},
    {"GA", "Georgia", true},
    {"**", "", false},
    {"HI", "Hawaii", false},
    {"ID", "Idaho", true},
    {"IL", "Illinois", true},
    {"IN", "Indiana", true},
    {"IA", "Iowa", true},
    {"KS", "Kansas", true},
    {"KY", "Kentucky", true},
    {"LA", "Louisiana", true},
    {"ME", "Maine", true},
    {"MD", "Maryland", true},
    {"MA", "Massachusetts", true},
    {"MI", "Michigan", true},
    {"MN", "Minnesota", true},
    {"MS", "Mississippi", true},
    {"MO", "Missouri", true},
    {"MT", "Montana", true},
    {"NE", "Nebraska", true},
    {"NV", "Nevada", true},
    {"NH", "New Hampshire", true},
    {"NJ", "New Jersey", true},
    {"NM", "New Mexico", true},
    {"NY", "New York", true},
    {"NC", "North Carolina", true},
    {"ND", "North Dakota", true},
    {"OH", "Ohio", true},
    {"OK", "Oklahoma", true},
    {"OR", "Oregon", true},
    {"PA", "Pennsylvania", true},
    {"**", "", false},
    {"RI", "Rhode Island", true},
    {"SC", "South Carolina", true},
    {"SD", "South Dakota", true},
    {"TN", "Tennessee", true},
    {"TX", "Texas", true},
    {"UT", "Utah", true},
    {"VT", "Vermont", true},
    {"VA", "Virginia", true},
    {"**", "", false},
    {"WA", "Washington", true},
    {"WV", "West Virginia", true},
    {"WI", "Wisconsin", true},
    {"WY", "Wyoming", true},
    {"CD", "Canada", false},
    {"MX", "Mexico", true},
    {"**", "", true},
    {"**", "Int'l border", true},
    {"AB", "Alberta", true},
    {"MB", "Manitoba", true},
    {"SK", "Saskatchewan", true},
    {"BC", "British Col.", true},
    {"NT", "Northwest Ter.", true},
    {"YT", "Yukon Ter.", true},
    {"ON", "Ontario", true},
    {"QC", "Quebec", true},
    {"NB", "New Brunswick", true},
    {"NS", "Nova Scotia", true},
    {"PE", "Prince Edw Isl", true},
    {"NF", "Newfoundland", true},
};

}  // namespace

// The index is not checked and has to be within 0..72. The reference stays valid as long as the
// program runs.
const StateEntry& StateAt(int index) { return kStates[index]; }

bool IsRoutableState(const String& state) {
    // Answered before the table is read, so that no row can match an empty text, whatever the row
    // holds.
    if (state.IsEmpty()) return false;
    for (const StateEntry& entry : kStates) {
        // The whole text has to match: "Washington" finds the state, not the row "Washington DC".
        // A row without routing is passed over before its texts are compared, so "Hawaii" runs
        // through to false.
        if (entry.routable && (state == entry.code || state == entry.name)) return true;
    }
    return false;
}

}  // namespace hodomex

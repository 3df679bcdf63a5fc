/*
 * Turns differently spelled street and place names into keys that compare equal, and separates a
 * house number from either end of an address. Both keys cut the text into upper-case words,
 * rewrite some of them and join the result with single blanks: a street key shortens every word
 * found in the table, a place key expands its first word alone. The two splitters work on the raw
 * text instead and set both outputs on every path.
 */
#include "servers/routing/street_names.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace hodomex::routing {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up count as part of a word, so a multi-byte UTF-8 letter such as the "ä"
        // of "Städtle" does not cut the word in two.
        if (std::isalnum(u) || u >= 0x80) {
            word.push_back(static_cast<char>(std::toupper(u)));
        } else if (c == '\'') {
            continue;  // O'Brien -> OBRIEN
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string Join(const std::vector<std::string>& words) {
    std::string result;
    for (const std::string& word : words) {
        if (!result.empty()) result.push_back(' ');
        result += word;
    }
    return result;
}

// The result views either the static table or `word` itself, so it must not outlive `word`.
std::string_view ShortForm(const std::string& word) {
    struct Pair {
        std::string_view full, short_form;
    };
    static constexpr Pair kPairs[] = {
        {"STREET", "ST"},     {"AVENUE", "AVE"},   {"AV", "AVE"},        {"ROAD", "RD"},
        {"DRIVE", "DR"},      {"BOULEVARD", "BLVD"}, {"LANE", "LN"},     {"COURT", "CT"},
        {"PLACE", "PL"},      {"TERRACE", "TER"},  {"HIGHWAY", "HWY"},   {"PARKWAY", "PKWY"},
        {"CIRCLE", "CIR"},    {"SQUARE", "SQ"},    {"TRAIL", "TRL"},     {"EXPRESSWAY", "EXPY"},
        {"NORTH", "N"},       {"SOUTH", "S"},      {"EAST", "E"},        {"WEST", "W"},
        {"NORTHEAST", "NE"},  {"NORTHWEST", "NW"}, {"SOUTHEAST", "SE"},  {"SOUTHWEST", "SW"},
        {"STRASSE", "STR"},   {"FIRST", "1ST"},    {"SECOND", "2ND"},    {"THIRD", "3RD"},
    };
    for (const Pair& pair : kPairs)
        if (pair.full == word) return pair.short_form;
    return word;
}

}  // namespace

std::string StreetKey(std::string_view name) {
    std::vector<std::string> words = Words(name);
    // The copy is made before the assignment because the view may point into the very word being
    // replaced.
    for (std::string& word : words) word = std::string(ShortForm(word));
    return Join(words);
}

std::string PlaceKey(std::string_view name) {
    std::vector<std::string> words = Words(name);
    if (!words.empty()) {
        // Only the first word is looked at: "St. Louis" gives SAINT LOUIS, while "Port St Lucie"
        // keeps its ST.
        if (words[0] == "ST") words[0] = "SAINT";
        else if (words[0] == "STE") words[0] = "SAINTE";
        else if (words[0] == "MT") words[0] = "MOUNT";
        else if (words[0] == "FT") words[0] = "FORT";
    }
    return Join(words);
}

void SplitHouseNumber(std::string_view address, uint32_t* number, std::string* street) {
    size_t i = 0;
    while (i < address.size() && address[i] == ' ') ++i;
    uint64_t value = 0;
    size_t digits = 0;
    // Nine digits always fit a uint32_t. A tenth digit ends the loop and then fails the check for
    // a blank or comma below, so such a text has no number.
    while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])) && digits < 9) {
        value = value * 10 + static_cast<uint64_t>(address[i] - '0');
        ++i;
        ++digits;
    }
    // "123A Main" keeps 123 (one letter at most: "5th Street" has no number);
    // a number must be followed by a blank to count.
    if (digits > 0 && i < address.size() && std::isalpha(static_cast<unsigned char>(address[i]))) ++i;
    if (digits == 0 || i >= address.size() || (address[i] != ' ' && address[i] != ',')) {
        *number = 0;
        *street = std::string(address);
        return;
    }
    *number = static_cast<uint32_t>(value);
    while (i < address.size() && (address[i] == ' ' || address[i] == ',')) ++i;
    *street = std::string(address.substr(i));
}

// The outputs start as the no-number answer, which each early return relies on. `address` must not
// view `*street`, which is overwritten before the parsing.
void SplitTrailingHouseNumber(std::string_view address, uint32_t* number, std::string* street) {
    *number = 0;
    *street = std::string(address);
    size_t end = address.size();
    while (end > 0 && address[end - 1] == ' ') --end;
    if (end > 0 && std::isalpha(static_cast<unsigned char>(address[end - 1]))) --end;  // "12a"
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(address[begin - 1])) && end - begin < 9) --begin;
    // "Main Street" loses its last letter as a possible suffix and then shows no digits, "12" has
    // no street before it, and "A12" lacks the separator: all give number 0.
    if (begin == end || begin == 0 || (address[begin - 1] != ' ' && address[begin - 1] != ',')) return;
    uint32_t value = 0;
    for (size_t i = begin; i < end; ++i) value = value * 10 + static_cast<uint32_t>(address[i] - '0');
    size_t street_end = begin;
    while (street_end > 0 && (address[street_end - 1] == ' ' || address[street_end - 1] == ',')) --street_end;
    if (street_end == 0) return;
    *number = value;
    *street = std::string(address.substr(0, street_end));
}

}  // namespace hodomex::routing

/*
 * Builds town and street names from fixed word lists. Each result depends on the arguments alone,
 * so the layout's separate node and way walks get the same strings and an address names the same
 * street as its way.
 */
#include "servers/synthetic/synthetic_names.h"

#include <array>

namespace hodomex::synthetic {

namespace {

constexpr std::array<const char*, 24> kFirst = {
    "Ash", "Bel", "Cor", "Dun", "El", "Fair", "Glen", "Hol", "Ivy", "Kings", "Lake", "Mill",
    "New", "Oak", "Pine", "Red", "Stan", "Thorn", "Wood", "Brook", "Clay", "Hart", "Marl", "Wil"};
constexpr std::array<const char*, 16> kSecond = {
    "ton", "ville", "field", "burg", "ford", "dale", "wood", "port",
    "mont", "ridge", "haven", "view", "bury", "stead", "wick", "more"};
constexpr std::array<const char*, 8> kThird = {
    "Falls", "Springs", "Junction", "Heights", "Center", "Crossing", "Hills", "Mills"};
// A town has at most 14 blocks, so 15 avenues: indexes 0 to 14 each get their own tree.
constexpr std::array<const char*, 15> kTrees = {
    "Oak", "Maple", "Pine", "Cedar", "Elm", "Walnut", "Ash", "Birch",
    "Spruce", "Willow", "Chestnut", "Hickory", "Poplar", "Alder", "Juniper"};

std::string Ordinal(uint32_t n) {
    // `tens` keeps the last two digits, so 11 and 111 both take "th" while 21 takes "st".
    const uint32_t last = n % 10, tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

}  // namespace

std::string TownName(uint64_t hash) {
    // Each part reads the hash from a different shift, so the syllables vary separately.
    std::string name = std::string(kFirst[hash % kFirst.size()]) + kSecond[(hash >> 8) % kSecond.size()];
    if ((hash >> 16) % 4 == 0) name += std::string(" ") + kThird[(hash >> 20) % kThird.size()];
    return name;
}

std::string AvenueName(uint32_t i, uint32_t lines, uint32_t colour) {
    static constexpr std::array<const char*, kNameColours> kMiddle = {
        "Central Avenue", "Park Avenue", "Church Avenue", "College Avenue", "Depot Avenue"};
    static constexpr std::array<const char*, kNameColours> kKind = {"Avenue", "Boulevard", "Drive", "Lane", "Way"};
    colour %= kNameColours;
    // `lines` is odd, blocks plus one: 7 lines give index 3, the line the layout extends to the
    // section roads.
    if (i == lines / 2) return kMiddle[colour];
    return std::string(kTrees[i % kTrees.size()]) + " " + kKind[colour];
}

std::string StreetName(uint32_t k, uint32_t lines, uint32_t colour) {
    static constexpr std::array<const char*, kNameColours> kMiddle = {
        "Main Street", "Market Street", "Broadway", "High Street", "Front Street"};
    static constexpr std::array<const char*, kNameColours> kKind = {"Street", "Road", "Place", "Court", "Terrace"};
    colour %= kNameColours;
    if (k == lines / 2) return kMiddle[colour];
    // Numbers count from 1 and the middle street uses one up: with 7 lines, 3rd is followed by
    // Main Street, then 5th.
    return Ordinal(k + 1) + " " + kKind[colour];
}

}  // namespace hodomex::synthetic

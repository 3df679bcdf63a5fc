/*
 * Checks the naming against a small dictionary written to a temporary file and loaded from it,
 * first over single places of several kinds and then over both forms of list.
 */
#include "trip/unnamed_places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hodomex {
namespace {

MessageDictionary Dictionary() {
    // The process id keeps test runs at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hodomex-unnamed-" + std::to_string(getpid()) + ".dct");
    {
        // The inner block closes the stream, so the whole text is written out before Load reads
        // it.
        std::ofstream out(file);
        // Ids 0 to 61 get filler texts, so a wrong message id would show as m and a number.
        for (int i = 0; i < 62; ++i) out << i << ":m" << i << "\n\n";
        out << "62:Tankstelle\n\n63:Parkplatz\n\n64:Ort ohne Namen\n";
    }
    MessageDictionary messages;
    messages.Load(file.string().c_str());
    std::filesystem::remove(file);
    return messages;
}

Place Unnamed(const char* name, const char* kind) {
    Place place;
    place.name = name;
    place.var1 = kind;
    return place;
}

TEST(UnnamedPlaces, AreNamedByTheirKindInThePagesWords) {
    const MessageDictionary messages = Dictionary();
    struct Case {
        const char* name;
        const char* kind;
        const char* shown;
    };
    // Blanks alone count as no name, a kind matches in any case, and a given name stays even when
    // it equals the kind.
    const Case cases[] = {
        {"", "fuel", "Tankstelle"},        {"", "PARKING", "Parkplatz"},    {"  ", "parking", "Parkplatz"},
        {"", "dining", "Ort ohne Namen"},  {"", "", "Ort ohne Namen"},      {"Shell", "fuel", "Shell"},
        {"Parking", "parking", "Parking"},
    };
    for (const Case& c : cases) {
        Place place = Unnamed(c.name, c.kind);
        NameUnnamedPlace(place, messages);
        EXPECT_EQ(place.name.str(), c.shown) << "'" << c.name << "' of kind " << c.kind;
    }
}

TEST(UnnamedPlaces, EveryPlaceOfAListIsNamed) {
    const MessageDictionary messages = Dictionary();
    PlaceList list;
    list.Append(std::make_unique<Place>(Unnamed("", "parking")));
    list.Append(std::make_unique<Place>(Unnamed("Marathon", "fuel")));
    NameUnnamedPlaces(list, messages);
    EXPECT_EQ(list.Head()->name.str(), "Parkplatz");
    EXPECT_EQ(PlaceList::NextOf(*list.Head())->name.str(), "Marathon");

    std::vector<std::unique_ptr<Place>> along;
    along.push_back(std::make_unique<Place>(Unnamed("", "fuel")));
    NameUnnamedPlaces(along, messages);
    EXPECT_EQ(along[0]->name.str(), "Tankstelle");
}

}  // namespace
}  // namespace hodomex

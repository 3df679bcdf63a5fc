/*
 * Exercises the list code through PlaceList, since the plain list cannot make elements to read.
 * Expected bytes are put together by hand from Short, Long and the encodings of single places,
 * then compared with what the list writes or fed to LoadMe through a MemoryStream. LogCapture
 * checks which messages a failed read leaves and in what order. The later tests leave the wire
 * aside and check links, ownership, copying and dumping.
 */
#include "protocol/object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "base/wire_bytes_for_tests.h"
#include "protocol/place_list.h"

namespace hodomex {
namespace {

using namespace wire;

std::unique_ptr<Place> NamedPlace(const char* name) {
    auto place = std::make_unique<Place>();
    place->name = name;
    return place;
}

PlaceList TwoPlaces() {
    PlaceList list;
    list.Append(NamedPlace("one"));
    list.Append(NamedPlace("two"));
    return list;
}

TEST(ObjectList, FramingHasACountAndNoSize) {
    const PlaceList list = TwoPlaces();
    const std::string one = Encode(*list.At(0));
    const std::string two = Encode(*list.At(1));
    EXPECT_EQ(Encode(list), Short(110) + Long(2) + one + two);
    // The 6 is the two-byte class id plus the four-byte count.
    EXPECT_EQ(list.GetSize(), static_cast<int32_t>(6 + one.size() + two.size()));
    EXPECT_EQ(Encode(PlaceList()), Short(110) + Long(0));
}

TEST(ObjectList, RoundTripAndReadingReplacesOldElements) {
    const PlaceList sent = TwoPlaces();
    PlaceList read;
    // Must be gone after the read: the count below is 2, not 3.
    read.Append(NamedPlace("stale"));
    MemoryStream stream(Encode(sent));
    ASSERT_EQ(read.LoadMe(stream), 0);
    EXPECT_TRUE(read.IsEqual(sent));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.At(0)->name.str(), "one");
}

TEST(ObjectList, CountsBelowOneReadAsEmpty) {
    for (int count : {0, -5}) {
        // Starts with two places, so a count of 0 at the end shows that the old elements went even
        // though no new one was read.
        PlaceList read = TwoPlaces();
        MemoryStream stream(Short(110) + Long(count));
        EXPECT_EQ(read.LoadMe(stream), 0);
        EXPECT_EQ(read.Count(), 0);
    }
}

TEST(ObjectList, BadElementFailsTheListAndIsNotKept) {
    const PlaceList list = TwoPlaces();
    std::string second = Encode(*list.At(1));
    // An element starts with its two-byte class id, so changing the second byte is enough for the
    // Place reader to refuse it.
    second[1] = 61;  // class id 61
    LogCapture log;
    PlaceList read;
    MemoryStream stream(Short(110) + Long(2) + Encode(*list.At(0)) + second);
    EXPECT_EQ(read.LoadMe(stream), 1);
    // The element reports first and the list after it, as the failure passes outwards. The first
    // place had already been appended and stays.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"data isn't a Place", "error reading ObjectList"}));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.At(0)->name.str(), "one");
}

TEST(ObjectList, HeaderFailures) {
    struct Case {
        std::string bytes;
        std::vector<std::string> messages;
    };
    // A header cut short, before the id or before the count, fails without a message. The two
    // large counts and the 3 expect the same message, whether the limit or the missing first
    // element stops the read.
    const std::vector<Case> cases = {
        {"", {}},
        {Short(110), {}},
        {Short(100) + Long(0), {"data isn't a ObjectList"}},
        {Short(110) + Long(1000001), {"error reading ObjectList"}},
        {Short(110) + Long(0x7fffffff), {"error reading ObjectList"}},
        {Short(110) + Long(3), {"error reading ObjectList"}},  // elements never come
    };
    for (const Case& c : cases) {
        LogCapture log;
        PlaceList read;
        MemoryStream stream(c.bytes);
        EXPECT_EQ(read.LoadMe(stream), 1) << c.bytes.size();
        EXPECT_EQ(log.Messages(), c.messages) << c.bytes.size();
    }
}

TEST(ObjectList, PlainListCannotMakeElements) {
    LogCapture log;
    ObjectList plain;
    // The id 100 and the count are accepted, so the read gets as far as NewElement, which returns
    // null before a byte of the place is taken.
    MemoryStream stream(Short(100) + Long(1) + Encode(Place()));
    EXPECT_EQ(plain.LoadMe(stream), 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"error allocating a new Object"});
}

TEST(ObjectList, PositionalAccessAndLinks) {
    PlaceList list;
    for (const char* name : {"a", "b", "c", "d"}) list.Append(NamedPlace(name));
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(4), nullptr);
    EXPECT_EQ(list.At(3)->name.str(), "d");
    EXPECT_EQ(list.At(1)->name.str(), "b");
    EXPECT_EQ(PlaceList::NextOf(*list.At(1)), list.At(2));
    EXPECT_EQ(list.At(0)->Previous(), nullptr);
    EXPECT_EQ(list.Tail()->Next(), nullptr);

    // Takes "b" out of a, b, c, d: "a" and "c" must now point at each other, and "c" moves to
    // index 1.
    std::unique_ptr<Object> removed = list.Remove(list.At(1));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->Next(), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(PlaceList::NextOf(*list.At(0))->name.str(), "c");
    EXPECT_EQ(list.At(1)->Previous(), list.At(0));
    // The removed record is still alive in `removed`, so this looks up a valid pointer that the
    // list no longer holds.
    EXPECT_EQ(list.Remove(removed.get()), nullptr) << "no longer in the list";

    std::string names;
    for (const Place& place : list) names += place.name.str();
    EXPECT_EQ(names, "acd");
}

TEST(ObjectList, ElementsMovedWholeKeepTheirOrderAndGetNewLinks) {
    PlaceList list;
    for (const char* name : {"a", "b"}) list.Append(NamedPlace(name));
    PlaceList more;
    for (const char* name : {"c", "d"}) more.Append(NamedPlace(name));
    // Kept to show by address that the same object changes lists.
    const Place* c = more.At(0);
    list.AppendAllOf(more);
    EXPECT_EQ(more.Count(), 0);
    EXPECT_EQ(more.Head(), nullptr);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.At(2), c) << "moved, not copied";
    EXPECT_EQ(PlaceList::NextOf(*list.At(1)), c);
    EXPECT_EQ(c->Previous(), list.At(1));
    EXPECT_EQ(list.Tail()->Next(), nullptr);
    list.AppendAllOf(list);
    EXPECT_EQ(list.Count(), 4) << "a list moved onto itself stays as it is";

    // Handed back whole: in order and in no list any more.
    std::vector<std::unique_ptr<Place>> taken;
    // Already in the vector, so the final "beforeabcd" shows that the places are added after what
    // it held.
    taken.push_back(NamedPlace("before"));
    list.MoveAllTo(taken);
    EXPECT_EQ(list.Count(), 0);
    std::string names;
    for (const auto& place : taken) {
        names += place->name.str();
        EXPECT_EQ(place->Next(), nullptr);
        EXPECT_EQ(place->Previous(), nullptr);
    }
    EXPECT_EQ(names, "beforeabcd");
}

TEST(ObjectList, CopiesAreDeepAndComparedElementWise) {
    const PlaceList list = TwoPlaces();
    PlaceList copy = list;
    EXPECT_TRUE(copy.IsEqual(list));
    EXPECT_NE(copy.At(0), list.At(0));
    copy.At(1)->name = "TWO";
    EXPECT_TRUE(copy.IsEqual(list)) << "place names compare ignoring case";
    copy.At(1)->name = "three";
    EXPECT_FALSE(copy.IsEqual(list));
    // Assigning over a list that already has elements must replace them; if it added to them, the
    // counts would differ and IsEqual would fail.
    copy = list;
    EXPECT_TRUE(copy.IsEqual(list));
    copy.Append(NamedPlace("more"));
    EXPECT_FALSE(copy.IsEqual(list));
}

TEST(ObjectList, DumpWritesALinePerElement) {
    std::ostringstream empty;
    PlaceList().Dump(empty);
    EXPECT_EQ(empty.str(), "\n");
    std::ostringstream two;
    TwoPlaces().Dump(two);
    const std::string text = two.str();
    // One line feed per element also means that a place's own dump contains none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
}  // namespace hodomex

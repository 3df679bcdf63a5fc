// Place: the record of a located place (name, position, address texts), and
// its text form, the place option value, in which a place travels inside form
// fields from one request to the next.
#pragma once

#include <cstdint>

#include "base/lat_lng.h"
#include "base/object.h"
#include "base/text_string.h"

namespace hodomex {

// Also the server record of class id 60 (its wire form is coded in
// place_record.cpp).
class Place : public Object {
public:
    static constexpr int16_t kClassId = 60;

    // Provided, not defaulted, so that make_unique does not zero the whole
    // object before the members set their own defaults.
    Place() {}  // NOLINT(modernize-use-equals-default)
    // Copying takes every field but the flag word, which stays at 1.
    Place(const Place& other) : Object() { *this = other; }
    Place& operator=(const Place& other);
    virtual ~Place() = default;

    // Every field back to its default.
    void Reset() override;

    // Name, position, icon id and the texts from text 0 through phone, texts
    // ignoring ASCII case. The number, var 1..4, value and flag word are not
    // compared.
    bool IsEqual(const Place& other) const;

    // Latitude within +-90 and longitude within +-180 degrees.
    bool HasValidPosition() const;

    // The server record.
    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    // Place equality above when the other record is a place; false otherwise.
    bool IsEqual(const Object& other) const override;

    // Fields in declaration order, which is also their order on the wire.
    String name;
    LatLng position;
    int32_t number = 0;
    int32_t iconId = 0;
    String text0;
    String address1;
    String address2;
    String city;
    String county;
    String state;
    String country;
    String postalCode;
    String phone;
    String var1;
    String var2;
    String var3;
    String var4;
    float value = 0;
    uint16_t flags = 1;
};

// The place option value: the fourteen texts (name, address 1, address 2,
// city, state, postal code, county, country, phone, var 1..4, text 0), the
// number and the icon id ("%d"), the value ("%f"), latitude and longitude in
// 1/10,000 degree ("%ld"), each followed by '$'.
String WriteOptionValue(const Place& place);

// Reads every field back in the same order. Where no '$' remains, a field
// takes the whole remaining text and leaves it unread, so every later field
// reads the same text again ("abc" puts "abc" into each of the texts).
void ReadOptionValue(const String& text, Place& place);

// A position read from a request, in 1/10,000 degree, kept as given (not
// normalised), so that HasValidPosition can tell an out-of-range one.
LatLng PositionAsGiven(int32_t latitude, int32_t longitude);

}  // namespace hodomex

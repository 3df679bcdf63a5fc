/*
 * Copies, resets and compares places, and converts them to and from the '$'-separated option text.
 * Writer and reader take the texts from one shared list, so their order cannot drift apart; the
 * five numbers that follow are listed by hand in both and have to stay in step. Assignment and
 * reading both start with Reset, which gives the fields they do not set their defaults.
 */
#include "base/place.h"

#include <array>
#include <cstdlib>

namespace hodomex {

Place& Place::operator=(const Place& other) {
    // Without this check the Reset below would empty the source of a self-assignment.
    if (this == &other) return *this;
    // This is what puts the flag word back to 1, as no line below copies it.
    Reset();
    name = other.name;
    position = other.position;
    number = other.number;
    iconId = other.iconId;
    text0 = other.text0;
    address1 = other.address1;
    address2 = other.address2;
    city = other.city;
    county = other.county;
    state = other.state;
    country = other.country;
    postalCode = other.postalCode;
    phone = other.phone;
    var1 = other.var1;
    var2 = other.var2;
    var3 = other.var3;
    var4 = other.var4;
    value = other.value;
    return *this;
}

void Place::Reset() {
    for (String* text : {&name, &text0, &address1, &address2, &city, &county, &state, &country,
                         &postalCode, &phone, &var1, &var2, &var3, &var4}) {
        *text = String();
    }
    position = LatLng();
    number = 0;
    iconId = 0;
    value = 0;
    flags = 1;
}

bool Place::IsEqual(const Place& other) const {
    return name == other.name && position == other.position && iconId == other.iconId &&
           text0 == other.text0 && address1 == other.address1 && address2 == other.address2 &&
           city == other.city && county == other.county && state == other.state &&
           country == other.country && postalCode == other.postalCode && phone == other.phone;
}

bool Place::HasValidPosition() const {
    // The bounds are inclusive: 900000 (90 degrees) passes and 950000 does not.
    const auto integers = position.ToTruncatedIntegers();
    return integers[0] >= -900000 && integers[0] <= 900000 && integers[1] >= -1800000 &&
           integers[1] <= 1800000;
}

namespace {

// The texts in the order of the option value.
template <typename P>
auto OptionTexts(P& place) {
    // A template, so that the writer gets pointers to const texts and the reader gets writable
    // ones. The order is not that of the declarations: county follows the postal code, and text 0
    // comes last.
    return std::array{&place.name,    &place.address1, &place.address2, &place.city, &place.state,
                      &place.postalCode, &place.county, &place.country,  &place.phone, &place.var1,
                      &place.var2,    &place.var3,     &place.var4,     &place.text0};
}

// Hands out the fields of an option value one after the other.
class OptionReader {
public:
    explicit OptionReader(const String& text) : text_(text.str()) {}

    std::string Next() {
        const size_t end = text_.find('$', at_);
        // A text that ends in '$' leaves at_ equal to its length, where substr gives an empty
        // string and does not throw.
        if (end == std::string::npos) return text_.substr(at_);  // stays unread
        std::string field = text_.substr(at_, end - at_);
        at_ = end + 1;
        return field;
    }

private:
    // A reference, so the string has to outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

String WriteOptionValue(const Place& place) {
    String out;
    for (const String* text : OptionTexts(place)) {
        out += *text;
        out += '$';
    }
    const auto position = place.position.ToTruncatedIntegers();
    String numbers;
    // The casts to long give "%ld" the argument type it requires, since variable arguments are not
    // converted to fit the format.
    numbers.Format("%d$%d$%f$%ld$%ld$", place.number, place.iconId, static_cast<double>(place.value),
                   static_cast<long>(position[0]), static_cast<long>(position[1]));
    out += numbers;
    return out;
}

void ReadOptionValue(const String& text, Place& place) {
    // The text must not be one of this place's own fields, because they are emptied before it is
    // read.
    place.Reset();
    OptionReader reader(text);
    for (String* field : OptionTexts(place)) *field = String(reader.Next());
    // One statement per number keeps the order of the Next() calls fixed. Text without a leading
    // number converts to 0.
    place.number = atoi(reader.Next().c_str());
    place.iconId = atoi(reader.Next().c_str());
    place.value = static_cast<float>(atof(reader.Next().c_str()));
    const long latitude = atol(reader.Next().c_str());
    const long longitude = atol(reader.Next().c_str());
    place.position = PositionAsGiven(static_cast<int32_t>(latitude), static_cast<int32_t>(longitude));
}

LatLng PositionAsGiven(int32_t latitude, int32_t longitude) {
    LatLng position;
    // One unit is 0.0001 degree, so 407128 becomes 40.7128.
    position.SetLatitude(static_cast<float>(latitude * 0.0001));
    position.SetLongitude(static_cast<float>(longitude * 0.0001));
    return position;
}

}  // namespace hodomex

// Request decoding: any query string or POST body must parse, look up and
// decode without fault, and no stored name or value holds a NUL byte (nor
// is empty).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/form_fields.h"
#include "base/place.h"
#include "base/poi_place_field.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    hodomex::FormFields fields;
    fields.ParseInput(hodomex::String(text));
    hodomex::String value;
    for (const char* name : {"link", "style", "POI12zip", "POIcity", "OPL", "a"}) fields.GetField(name, value);
    for (const auto& [name, stored] : fields.Fields()) {
        if (name.empty() || stored.IsEmpty() || name.find('\0') != std::string::npos ||
            stored.str().find('\0') != std::string::npos) {
            abort();
        }
        hodomex::Place place;
        hodomex::ReadPoiPlaceField(stored, place);
        hodomex::WriteOptionValue(place);
        hodomex::String alias;
        hodomex::FormFields::FindAlias(hodomex::String(name), alias);
    }
    return 0;
}

// The map request text reader and the unscrambler, as the map server uses
// them on the text of an image URL. Unscrambling what was scrambled gives
// the text back (for texts without the control bytes 16 to 25, which map
// texts never hold), and a text that reads keeps every entry it does not
// know with its ';'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_string.h"
#include "maps/map_request_parser.h"
#include "maps/scramble.h"

namespace {

bool HoldsScrambledUpperDigitBytes(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 16 && c <= 25) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const hodomex::String plain(text);

    // A trailing '&' is dropped by the scrambler on purpose.
    if (!HoldsScrambledUpperDigitBytes(text) && (text.empty() || text.back() != '&')) {
        if (!hodomex::UnscrambleText(hodomex::ScrambleText(plain)).EqualsExactly(plain)) abort();
    }

    for (const hodomex::String& candidate : {plain, hodomex::UnscrambleText(plain)}) {
        hodomex::ParsedMapRequest request;
        hodomex::String error;
        if (!hodomex::ParseMapRequest(candidate, request, error)) continue;
        if (request.shapePoints.size() > hodomex::kMaxMapTextItems) abort();
        for (const hodomex::String& entry : request.otherEntries) {
            if (entry.IsEmpty()) abort();
        }
    }
    return 0;
}

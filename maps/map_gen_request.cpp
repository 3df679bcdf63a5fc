#include "maps/map_gen_request.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/url_encode.h"
#include "maps/map_url_settings.h"
#include "maps/number_form.h"
#include "maps/scramble.h"

namespace hodomex {

namespace {

// Fields 3 to 8 of the map and POI entries are always empty.
constexpr const char* kEmptyFields = ",,,,,,,";

const char* QualityName(int32_t quality) {
    switch (quality) {
        case 0: return "LOW";
        case 1: return "MEDIUM";
        default: return "";
    }
}

void AppendEscapedName(const String& name, std::string& out) {
    // The stretches between commas are appended whole.
    const std::string_view text = name.str();
    size_t from = 0;
    for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', comma + 1)) {
        out.append(text, from, comma - from);
        out += "\\,";
        from = comma + 1;
    }
    out.append(text, from);
}

// Whether the text holds a client id entry ("KXClientID:" in any case).
// Looked for from the end: a map text has it last, some kilobytes in.
bool HasClientIdEntry(std::string_view text) {
    constexpr std::string_view kEntry = "KXClientID:";
    if (text.size() < kEntry.size()) return false;
    for (size_t at = text.size() - kEntry.size() + 1; at-- > 0;) {
        if ((text[at] == 'K' || text[at] == 'k') && EqualsIgnoreCase(text.substr(at, kEntry.size()), kEntry)) {
            return true;
        }
    }
    return false;
}

// Appends the number, formatted in place instead of in a string of its own.
void AppendNumber(std::string& out, int64_t number) {
    char digits[24];  // any 64-bit number
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

// The room that ",A,B" takes at most: two commas and two numbers of the
// shape entry, a 32-bit number or the difference of two (a sign and ten
// digits).
constexpr size_t kNumberRoom = 11;
constexpr size_t kPairRoom = 2 + 2 * kNumberRoom;

// Writes ",A,B" at `at` and answers the end of what it wrote.
char* WritePair(char* at, int64_t a, int64_t b) {
    *at++ = ',';
    at = std::to_chars(at, at + kNumberRoom, a).ptr;
    *at++ = ',';
    return std::to_chars(at, at + kNumberRoom, b).ptr;
}

}  // namespace

void CKXMapGenRequest::WriteClientId(int32_t id, String& text) const {
    std::string& out = text.str();
    out += "KXClientID:";
    AppendNumber(out, id);
}

void CKXMapGenRequest::WriteMapEntry(const LatLng& mapCentre, int32_t mapWidth, int32_t mapHeight,
                                     int32_t zoomField, int32_t mapQuality, String& text) const {
    std::string& out = text.str();
    out += "KXMap:";
    AppendNumberForm(mapCentre, out);
    out += kEmptyFields;
    AppendNumber(out, zoomField);
    out += ',';
    AppendNumber(out, mapWidth);
    out += ',';
    AppendNumber(out, mapHeight);
    out += ',';
    out += QualityName(mapQuality);
    out += ';';
}

void CKXMapGenRequest::WritePOIEntries(const std::vector<const Place*>& places, String& text,
                                       int32_t iconOverride) const {
    std::string& out = text.str();
    for (const Place* place : places) {
        if (!place) continue;
        // All up to the name is put together on the stack and appended once:
        // the keyword, "LATITUDE,LONGITUDE", the empty fields, the number and
        // the icon id with their commas.
        constexpr std::string_view kKeyword = "KXPOI:";
        constexpr std::string_view kFields = kEmptyFields;
        char head[kKeyword.size() + 2 * kNumberRoom + 1 + kFields.size() + 2 * kNumberRoom + 2];
        char* at = std::copy(kKeyword.begin(), kKeyword.end(), head);
        const MapPoint point = NumberForm(place->position);
        at = std::to_chars(at, at + kNumberRoom, point.latitude).ptr;
        *at++ = ',';
        at = std::to_chars(at, at + kNumberRoom, point.longitude).ptr;
        at = std::copy(kFields.begin(), kFields.end(), at);
        if (numberPOIs && place->number > 0) at = std::to_chars(at, at + kNumberRoom, place->number).ptr;
        *at++ = ',';
        at = std::to_chars(at, at + kNumberRoom, iconOverride > 0 ? iconOverride : place->iconId).ptr;
        *at++ = ',';
        out.append(head, static_cast<size_t>(at - head));
        AppendEscapedName(place->name, out);
        out += ';';
    }
}

void CKXMapGenRequest::WriteOptions(String& text) const {
    if (iconTitles) text += "KXIconTitles:TRUE;KXErrorType:TEXT;";
}

void CKXMapGenRequest::WriteLinkPOIEntries(const std::vector<const Place*>& places, String& text) const {
    std::string& out = text.str();
    for (const Place* place : places) {
        if (!place) continue;
        out += "KXPOI:";
        AppendNumberForm(place->position, out);
        out += kEmptyFields;
        out += "0,";
        AppendNumber(out, place->iconId);
        out += ",;";
    }
}

void CKXMapGenRequest::WriteShapePoints(const std::vector<LatLng>& points, String& text, int step) const {
    if (points.empty()) return;
    const size_t count = points.size();
    size_t every = step > 0 ? static_cast<size_t>(step) : count / 200;
    if (every == 0) every = 1;

    std::string& out = text.str();
    // About a dozen characters per pair written: one allocation up front.
    const size_t pairs = 1 + (count - 1) / every;
    out.reserve(out.size() + 24 + 14 * pairs);
    out += "KXShapePoints:RELATIVE";
    // The pairs are put together on the stack a block at a time, and each
    // block is appended at once: a route has hundreds of pairs.
    constexpr size_t kPairsPerBlock = 64;
    char block[kPairsPerBlock * kPairRoom + 1];  // and the closing ';'
    char* at = block;
    const auto write = [&](int64_t a, int64_t b) {
        if (at + kPairRoom >= block + sizeof block) {
            out.append(block, static_cast<size_t>(at - block));
            at = block;
        }
        at = WritePair(at, a, b);
    };
    MapPoint reference = NumberForm(points[0]);
    write(reference.latitude, reference.longitude);
    // Every `every`-th point after the first.
    for (size_t i = every; i < count; i += every) {
        const MapPoint point = NumberForm(points[i]);
        // Differences of the integers, so that they add up exactly.
        write(int64_t{point.latitude} - reference.latitude, int64_t{point.longitude} - reference.longitude);
        reference = point;
    }
    *at++ = ';';
    out.append(block, static_cast<size_t>(at - block));
}

void CKXMapGenRequest::MakeMapUrl(String& text) const {
    if (!HasClientIdEntry(text.str())) {
        text += ";KXClientID:";
        AppendNumber(text.str(), clientId);
    }
    // The URL in one text: a map request can be some kilobytes long, and a
    // chain of + copies it at every step.
    const String scrambled = ScrambleText(text);
    const std::string& base = GetMapUrlSettings().mapGenPath.str();
    constexpr std::string_view kQuery = "?KXMapGenRequest=";
    std::string url;
    url.reserve(base.size() + kQuery.size() + 3 * scrambled.str().size());
    url += base;
    url += kQuery;
    AppendUrlEncoded(url, scrambled.str());
    text = String(std::move(url));
}

}  // namespace hodomex

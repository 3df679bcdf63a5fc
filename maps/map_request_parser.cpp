/*
 * Reads a request text from front to back in one pass, with a single position that each entry
 * parser moves past its own entry. The main loop finds the keyword and hands over to the matching
 * entry parser; most entries end at the next ';', but POI and client id entries find their own
 * end. Fields are views into the caller's text and are copied only when stored in the result. The
 * first failure stops the run, leaving a reason and the offset of the entry where it happened.
 */
#include "maps/map_request_parser.h"

#include <charconv>
#include <string>
#include <string_view>

namespace hodomex {

namespace {

// Fields 0 and 1 are the centre, 8 the zoom, 9 and 10 the size and 11 the quality; fields 2 to 7
// are counted but not looked at.
constexpr int kMapFields = 12;
// Fields 0 and 1 are the position, 8 the number and 9 the icon id. The name comes after the tenth
// comma.
constexpr int kPOIFieldsBeforeName = 10;

bool IsKeywordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether an entry starts at `at`: a keyword and ':'.
bool EntryStartsAt(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsKeywordChar(text[end])) ++end;
    // At least one keyword character is needed, so ":x" does not start an entry.
    return end > at && end < text.size() && text[end] == ':';
}

// A decimal 32-bit integer; an empty field is 0 when allowed.
bool ParseInt(std::string_view field, int32_t& value, bool emptyIsZero = false) {
    if (field.empty()) {
        value = 0;
        return emptyIsZero;
    }
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // The whole field must be used up, so "12a" fails. A leading '+' and a value beyond 32 bits
    // fail in from_chars.
    return ec == std::errc() && ptr == end;
}

// The result has at least one field, even for an empty body, so ParseShape may read f[0]
// unchecked. A trailing comma gives a last empty field: "1,2," has three.
std::vector<std::string_view> SplitFields(std::string_view body) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = body.find(',', start);
        fields.push_back(body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

String Unescaped(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Only a backslash directly before a comma is dropped; others belong to the name.
        if (name[i] == '\\' && i + 1 < name.size() && name[i + 1] == ',') continue;
        out += name[i];
    }
    return String(std::move(out));
}

class Parser {
public:
    Parser(std::string_view text, ParsedMapRequest& request) : text_(text), request_(request) {}

    bool Run() {
        while (at_ < text_.size()) {
            if (text_[at_] == ';') {  // an empty entry
                ++at_;
                continue;
            }
            // Kept for the error text and for copying unknown entries whole.
            entryStart_ = at_;
            if (!EntryStartsAt(text_, at_)) return Fail("no entry keyword");
            // This is the colon EntryStartsAt stopped at, since keyword characters do not include
            // ':'.
            const size_t colon = text_.find(':', at_);
            const String keyword(text_.substr(at_, colon - at_));
            at_ = colon + 1;
            if (!ParseEntry(keyword)) return false;
        }
        return true;
    }

    String error;

private:
    bool Fail(const char* reason) {
        error.Format("%s in the entry at character %zu", reason, entryStart_);
        return false;
    }

    // The entry's body up to its ';', which is consumed.
    bool Body(std::string_view& body) {
        const size_t end = text_.find(';', at_);
        if (end == std::string_view::npos) return Fail("entry without ';'");
        body = text_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }

    bool ParseEntry(const String& keyword) {
        // These two come before Body, which would cut a POI name at its first ';' and reject a
        // client id that ends the text without one.
        if (keyword == "KXPOI") return ParsePOI();
        if (keyword == "KXClientID") return ParseClientId();
        std::string_view body;
        if (!Body(body)) return false;
        if (keyword == "KXMap") return ParseMap(body);
        if (keyword == "KXShapePoints") return ParseShape(body);
        if (keyword == "KXIconTitles") {
            request_.iconTitles = String(body) == "TRUE";
        } else if (keyword == "KXErrorType") {
            request_.errorTypeText = String(body) == "TEXT";
        } else if (keyword == "KXMapKey") {
            request_.mapKey = String(body);
        } else {
            // Body has already moved at_ past the ';', so the copy runs from the keyword through
            // the ';'.
            request_.otherEntries.emplace_back(text_.substr(entryStart_, at_ - entryStart_));
        }
        return true;
    }

    bool ParseMap(std::string_view body) {
        if (request_.hasMapEntry) return Fail("second map entry");
        const std::vector<std::string_view> f = SplitFields(body);
        if (f.size() != kMapFields) return Fail("map entry without 12 fields");
        if (!ParseInt(f[0], request_.centre.latitude) || !ParseInt(f[1], request_.centre.longitude) ||
            !ParseInt(f[8], request_.zoomField) || !ParseInt(f[9], request_.width) ||
            !ParseInt(f[10], request_.height)) {
            return Fail("map entry with a bad number");
        }
        const String quality(f[11]);
        if (quality == "LOW") {
            request_.quality = 0;
        } else if (quality == "MEDIUM") {
            request_.quality = 1;
        } else if (quality.IsEmpty()) {
            request_.quality = 2;
        } else {
            return Fail("map entry with an unknown quality");
        }
        request_.hasMapEntry = true;
        return true;
    }

    bool ParsePOI() {
        if (request_.pois.size() >= kMaxMapTextItems) return Fail("too many POI entries");
        // Ten plain fields, then the name up to the ';' that ends the entry.
        MapTextPOI poi;
        std::vector<std::string_view> fields;
        for (int i = 0; i < kPOIFieldsBeforeName; ++i) {
            // Stopping at ';' too keeps a short entry from taking its missing fields out of the
            // entry after it.
            const size_t comma = text_.find_first_of(",;", at_);
            if (comma == std::string_view::npos || text_[comma] != ',') return Fail("POI entry without 11 fields");
            fields.push_back(text_.substr(at_, comma - at_));
            at_ = comma + 1;
        }
        size_t end = text_.find(';', at_);
        // A ';' ends the name only at the end of the text or before another entry. In "Bar;
        // Grill;KXPOI:" the first is followed by a space and stays in the name; the second ends
        // it.
        while (end != std::string_view::npos && end + 1 < text_.size() && !EntryStartsAt(text_, end + 1)) {
            end = text_.find(';', end + 1);
        }
        if (end == std::string_view::npos) return Fail("entry without ';'");
        // Only the number may be empty, and then reads as 0; position and icon id must be given.
        if (!ParseInt(fields[0], poi.position.latitude) || !ParseInt(fields[1], poi.position.longitude) ||
            !ParseInt(fields[8], poi.number, true) || !ParseInt(fields[9], poi.iconId)) {
            return Fail("POI entry with a bad number");
        }
        poi.name = Unescaped(text_.substr(at_, end - at_));
        at_ = end + 1;
        request_.pois.push_back(std::move(poi));
        return true;
    }

    bool ParseShape(std::string_view body) {
        const std::vector<std::string_view> f = SplitFields(body);
        if (f[0] != "RELATIVE") return Fail("shape entry that is not RELATIVE");
        // "RELATIVE" plus pairs is an odd count: one point makes 3 fields, while "RELATIVE,1,2,3"
        // makes 4 and fails.
        if (f.size() < 3 || f.size() % 2 == 0) return Fail("shape entry without whole points");
        if ((f.size() - 1) / 2 + request_.shapePoints.size() > kMaxMapTextItems) return Fail("too many shape points");
        // The sums start at 0, so the first pair is an absolute position. After 405000,-752500 the
        // pair 2500,2500 gives 407500,-750000.
        int64_t latitude = 0, longitude = 0;
        for (size_t i = 1; i < f.size(); i += 2) {
            int32_t dLat = 0, dLng = 0;
            if (!ParseInt(f[i], dLat) || !ParseInt(f[i + 1], dLng)) return Fail("shape entry with a bad number");
            latitude += dLat;
            longitude += dLng;
            // The sums are 64 bits wide so that leaving the 32-bit range shows here instead of
            // overflowing: 2147483647 plus 1 is refused.
            if (latitude != static_cast<int32_t>(latitude) || longitude != static_cast<int32_t>(longitude)) {
                return Fail("shape point out of range");
            }
            request_.shapePoints.push_back({static_cast<int32_t>(latitude), static_cast<int32_t>(longitude)});
        }
        return true;
    }

    bool ParseClientId() {
        size_t end = text_.find(';', at_);
        if (end == std::string_view::npos) end = text_.size();
        if (!ParseInt(text_.substr(at_, end - at_), request_.clientId)) return Fail("bad client id");
        request_.hasClientId = true;
        // Without a ';' the position stays at the end of the text, which ends the loop in Run.
        at_ = end == text_.size() ? end : end + 1;
        return true;
    }

    std::string_view text_;
    ParsedMapRequest& request_;
    size_t at_ = 0;
    size_t entryStart_ = 0;
};

}  // namespace

bool ParseMapRequest(const String& text, ParsedMapRequest& request, String& error) {
    // Clears results of an earlier call, as the entry parsers append to the lists and refuse a
    // second map entry.
    request = ParsedMapRequest();
    if (text.str().size() > kMaxMapTextLength) {
        error = "map text too long";
        return false;
    }
    Parser parser(text.str(), request);
    if (parser.Run()) return true;
    error = parser.error;
    return false;
}

}  // namespace hodomex

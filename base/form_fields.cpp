/*
 * Splits request text into pairs, stores the values under lower-cased names, and answers look-ups
 * that fall back from a long name to its short one. ParseInput and SetField both write through
 * Store, which raises the generation count and keeps holdsAlias_ current. Look-ups meet in Find,
 * which tries the asked name first and turns to the alias tables only when holdsAlias_ is set.
 * IsAliasName reads those tables from the short side, so it must recognise whatever AliasOfLower
 * can produce; otherwise a stored short name would not be found by its long one.
 */
#include "base/form_fields.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hodomex {

namespace {

struct Alias {
    std::string_view longName;  // lower case
    // Stays a C string: AliasOfLower passes it to a "%s" format, which needs the terminating NUL
    // that a string_view does not promise.
    const char* shortName;
};

// Long field names and the short names that pages may send instead.
constexpr std::array<Alias, 75> kAliases{{
    {"id", "pid"}, {"list", "pli"}, {"attractionspoi", "pa"},
    {"attractionspoistate", "pas"}, {"automotivepoi", "pu"}, {"automotivepoistate", "pus"},
    {"bankingpoi", "pb"}, {"bankingpoistate", "pbs"}, {"civicpoi", "pc"},
    {"civicpoistate", "pcs"}, {"custompoi", "pm"}, {"custompoistate", "pms"},
    {"diningpoi", "pd"}, {"diningpoistate", "pds"}, {"educationpoi", "pf"},
    {"educationpoistate", "pfs"}, {"entertainpoi", "pe"}, {"entertainpoistate", "pes"},
    {"healthcarepoi", "ph"}, {"healthcarepoistate", "phs"}, {"lodgingpoi", "pl"},
    {"lodgingpoistate", "pls"}, {"recreationpoi", "pr"}, {"recreationpoistate", "prs"},
    {"servicespoi", "ps"}, {"servicespoistate", "pss"}, {"shoppingpoi", "po"},
    {"shoppingpoistate", "pos"}, {"transportpoi", "pt"}, {"transportpoistate", "pts"},
    {"websitepoi", "pw"}, {"websitepoistate", "pws"}, {"mode", "md"},
    {"table", "tb"}, {"align", "ma"}, {"height", "mh"},
    {"icontitles", "mi"}, {"lat", "mt"}, {"level", "ml"},
    {"lng", "mg"}, {"offset", "mo"}, {"style", "ms"},
    {"width", "mw"}, {"mouse_mode", "mm"}, {"poiprox", "ip"},
    {"cat", "ic"}, {"closest5", "in5"}, {"closestn", "inn"},
    {"closestprox", "ix"}, {"miles", "im"}, {"proximity", "iy"},
    {"urlpoi", "up"}, {"clientpoi", "cp"}, {"kxpoi", "mp"},
    {"orig_iconid", "si"}, {"orig_lat", "st"}, {"orig_lng", "sg"},
    {"orig_name", "sn"}, {"orig_search", "ss"}, {"orig_icon_on", "so"},
    {"business", "fb"}, {"city", "fc"}, {"country", "fy"},
    {"search", "ff"}, {"state", "fs"}, {"streetaddress", "fa"},
    {"zip", "fz"}, {"searchtype", "se"}, {"back", "rk"},
    {"button", "rb"}, {"link", "rl"}, {"trovanellink", "rm"},
    {"page", "rp"}, {"screen", "rs"}, {"url", "ru"},
}};

// Suffixes of numbered POI fields ("POI3city") and their codes ("pcy3").
constexpr std::array<Alias, 14> kPoiSuffixes{{
    {"city", "pcy"}, {"county", "pct"}, {"country", "pcn"}, {"iconid", "pcd"},
    {"name", "pnm"}, {"phone", "pph"}, {"state", "pst"}, {"streetaddress", "psa"},
    {"url", "pur"}, {"zip", "pzp"}, {"lat", "plt"}, {"lng", "plg"},
    {"var2", "p2v"}, {"var3", "p3v"},
}};

// Every short name is this long at most, and every numbered POI field's code
// starts with 'p': a stored name is tested against the tables only then.
constexpr size_t LongestShortName() {
    size_t longest = 0;
    for (const Alias& entry : kAliases) longest = std::max(longest, std::string_view(entry.shortName).size());
    return longest;
}
// Computed from the table, so a longer short name added there raises the bound by itself. With the
// present rows it is 3, as in "pas" or "in5".
constexpr size_t kLongestShortName = LongestShortName();
constexpr bool PoiCodesStartWithP() {
    for (const Alias& suffix : kPoiSuffixes) {
        if (suffix.shortName[0] != 'p') return false;
    }
    return true;
}
// Stops the build when a suffix code with another first letter is added, because IsAliasName would
// turn such a code away before its suffix loop.
static_assert(PoiCodesStartWithP());

// Gives -1 for a character that is no hex digit, so the result must be tested before it is used in
// arithmetic.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

// The text without the bytes String::Trim removes at its ends.
std::string_view Trimmed(std::string_view text) {
    // The result points into the caller's text and is valid only as long as that text is.
    const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
    return text;
}


// PercentDecode of a view; the text between escapes goes over whole.
std::string DecodePercent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Index of the first input byte not yet written to `out`.
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. For "%4" the size is 2 and i + 2 is 2, so the test
        // fails and the '%' stays.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out.append(text, copied, i - copied);
            // For "%2B" this is 2 * 16 + 11 = 43, the '+' character.
            const auto byte = static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            if (byte != '\0') out += byte;
            // With the loop's own step this passes both digits, so a decoded '%' is never read
            // again as the start of an escape: "%2541" gives "%41".
            i += 2;
            copied = i + 1;
        }
    }
    // The rest after the last escape, or the whole text when there was none.
    out.append(text, copied, text.size() - copied);
    return out;
}

std::string LowerOf(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

}  // namespace

std::string PercentDecode(const std::string& text) { return DecodePercent(text); }

void FormFields::Clear() {
    // Raised, not reset to 0, so that a text kept under an earlier count cannot pass for a current
    // one.
    ++generation_.count;
    raw_ = String();
    fields_.clear();
    holdsAlias_ = false;
}

// The name must already be in lower case: NameOrder folds only the asked name, so a stored capital
// letter would never be matched.
void FormFields::Store(std::string name, String value) {
    ++generation_.count;
    // Must come before the next statement, which moves from `name`. Storing can only raise the
    // flag; Clear lowers it.
    holdsAlias_ = holdsAlias_ || IsAliasName(name);
    fields_[std::move(name)] = std::move(value);
}

void FormFields::ParseInput(const String& text) {
    Clear();
    // A NUL byte would end a place text on the wire and has no place in a
    // page; only a POST body can hold one as it is, and %00 is dropped when
    // a value is decoded.
    std::string raw = text.str();
    // Compacts in place: `kept` never passes the position being read, so no unread byte is
    // overwritten.
    size_t kept = 0;
    for (const char c : raw) {
        // '+' is replaced before any %XX is decoded, so an escaped plus survives: "a+b%2Bc" ends
        // as "a b+c".
        if (c != '\0') raw[kept++] = c == '+' ? ' ' : c;
    }
    raw.resize(kept);

    size_t start = 0;
    // At start == size() the pair is empty and is skipped, and `start` then becomes size() + 1,
    // which ends the loop.
    while (start <= raw.size()) {
        size_t end = raw.find('&', start);
        if (end == std::string::npos) end = raw.size();
        const std::string_view pair(raw.data() + start, end - start);
        // Moved on before the checks below, since each `continue` would otherwise meet the same
        // pair again without end.
        start = end + 1;
        if (pair.empty()) continue;
        // Name is the first piece, value the second; further pieces are ignored.
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = pair.substr(0, equals);
        std::string_view value = pair.substr(equals + 1);
        // Without a further '=' find gives npos, and substr then keeps the whole value.
        value = value.substr(0, value.find('='));
        if (name.empty() || value.empty()) continue;
        String decoded(DecodePercent(value));
        if (decoded.IsEmpty()) continue;  // it was all %00
        Store(LowerOf(name), std::move(decoded));
    }
    // Kept last: the pairs above were views of it.
    raw_ = String(std::move(raw));
}

int FormFields::NameOrder::Compare(std::string_view stored, std::string_view asked) {
    const size_t common = std::min(stored.size(), asked.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned bytes, as std::string's own order does. With a signed char, bytes
        // past 127 would sort before the letters and the look-up would go down the wrong branch of
        // the map.
        const auto storedByte = static_cast<unsigned char>(stored[i]);
        const auto askedByte = static_cast<unsigned char>(AsciiLower(asked[i]));
        if (storedByte != askedByte) return storedByte < askedByte ? -1 : 1;
    }
    // With an equal common part the shorter name comes first: "m1" before "m10".
    if (stored.size() == asked.size()) return 0;
    return stored.size() < asked.size() ? -1 : 1;
}

// The pointer leads into the map, so it must not be used after Clear or a new parse.
const String* FormFields::Find(std::string_view name) const {
    const auto found = [this](std::string_view asked) -> const String* {
        const auto it = fields_.find(NameOrder::AnyCase{asked});
        return it == fields_.end() ? nullptr : &it->second;
    };
    if (const String* value = found(name)) return value;
    String alias;
    // The fallback is a single step in one direction: asking for "style" can find "ms", but asking
    // for "ms" does not find "style".
    if (holdsAlias_ && AliasOfLower(LowerOf(name), alias)) return found(alias.str());
    return nullptr;
}

bool FormFields::GetField(const char* name, String& value) const {
    if (!name) {
        value = String();
        return false;
    }
    return GetField(std::string_view(name), value);
}

bool FormFields::GetField(std::string_view name, String& value) const {
    const String* found = Find(name);
    if (!found) {
        value = String();
        return false;
    }
    // Trimmed only on the way out; the map keeps the blanks. A value of blanks alone therefore
    // answers true with an empty text.
    value.str().assign(Trimmed(found->str()));
    return true;
}

bool FormFields::HasField(const char* name) const { return name && Find(name) != nullptr; }

// Stores the value as given, with no %XX or '+' decoding, and leaves RawText at the last parsed
// input.
void FormFields::SetField(const char* name, const String& value) {
    if (!name) return;
    Store(Lower(name), value);
}

bool FormFields::IsAliasName(std::string_view name) {
    if (name.size() <= kLongestShortName) {
        for (const Alias& entry : kAliases) {
            if (name == entry.shortName) return true;
        }
    }
    if (name.empty() || name[0] != 'p') return false;
    // A numbered POI field's code and the number as "%d" writes it.
    for (const Alias& suffix : kPoiSuffixes) {
        const std::string_view code = suffix.shortName;
        // At least one character must follow the code, so a bare "pcy" is no alias while "pcy3"
        // leaves "3" to be checked.
        if (name.size() <= code.size() || name.substr(0, code.size()) != code) continue;
        std::string_view number = name.substr(code.size());
        // "%d" writes a minus for a negative number, so "pcy-3" counts too.
        if (number[0] == '-') number.remove_prefix(1);
        if (number.empty()) continue;
        bool digits = true;
        for (const char c : number) digits = digits && c >= '0' && c <= '9';
        // Leading zeros pass as well, though "%d" writes none; a needless true only costs Find a
        // search of the tables.
        if (digits) return true;
    }
    return false;
}

bool FormFields::FindAlias(const String& name, String& alias) { return AliasOfLower(Lower(name.str()), alias); }

// The long names are all lower case, so a lower-cased name is compared
// exactly, length first, with no case folding per entry.
bool FormFields::AliasOfLower(std::string_view name, String& alias) {
    if (name.size() >= 3 && name.substr(0, 3) == "poi") {
        // No suffix here is the ending of another, so at most one row fits a name and the row
        // order does not matter. A new row should keep that.
        for (const Alias& suffix : kPoiSuffixes) {
            const size_t suffixLength = suffix.longName.size();
            if (name.size() < 3 + suffixLength) continue;
            if (name.substr(name.size() - suffixLength) != suffix.longName) continue;
            // What lies between "poi" and the suffix. "poi12zip" has 8 characters, so 8 - 3 - 3 =
            // 2 of them are taken, "12", and the alias becomes "pzp12".
            const String digits(std::string(name.substr(3, name.size() - 3 - suffixLength)));
            alias.Format("%s%d", suffix.shortName, digits.ToInt());
            return true;
        }
    }
    // Also reached by names that start with "poi" but end in no suffix, such as "poiprox".
    for (const Alias& entry : kAliases) {
        if (name == entry.longName) {
            alias = entry.shortName;
            return true;
        }
    }
    // `alias` is left as the caller had it.
    return false;
}

}  // namespace hodomex

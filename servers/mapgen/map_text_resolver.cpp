/*
 * Resolves a request text with at most four store lookups: a whole stored image text, a stored
 * link text, and one POI and one shape part. ResolveMapText parses the text, takes the references
 * out of its entries, and fills the request up from what they name, with the text's own map entry
 * and keys winning over those of the link text. One StoredTexts object serves all lookups, so an
 * opened store is reused. The first failure ends the work with its HTTP answer, and the result may
 * then be only partly filled.
 */
#include "servers/mapgen/map_text_resolver.h"

#include <string_view>
#include <vector>

#include "base/text_string.h"
#include "maps/scramble.h"
#include "servers/mapgen/content_key.h"
#include "servers/mapgen/key_store.h"

namespace hodomex {

namespace {

constexpr std::string_view kLinkKey = "BorvelUrlKey:";
constexpr std::string_view kPoiKey = "BorvelPOIKey:";
constexpr std::string_view kShapeKey = "ShapePtsKey:";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The key of a stored-part entry ("Keyword:key;"), empty when the entry is
// of another kind.
std::string KeyOfEntry(const String& entry, std::string_view keyword) {
    const std::string& text = entry.str();
    if (!StartsWith(text, keyword)) return {};
    std::string key = text.substr(keyword.size());
    if (!key.empty() && key.back() == ';') key.pop_back();
    // Callers read an empty answer as "not this kind of entry", so the '?' keeps an entry without
    // a key visible and lets the lookup reject it with 400.
    return key.empty() ? std::string(1, '?') : key;  // an empty key is malformed, not absent
}

// Reads stored texts, opening the store on first use.
class StoredTexts {
public:
    explicit StoredTexts(const std::function<std::unique_ptr<KeyStore>()>& open) : open_(open) {}

    bool Find(const std::string& key, std::string& text, HttpAnswer& error) {
        // The key's form is checked before the store is opened, so a malformed key gets 400 even
        // when the store cannot be reached.
        if (!IsWellFormedKey(key)) {
            error = ErrorAnswer(400, "The map key is malformed.");
            return false;
        }
        if (!store_) store_ = open_ ? open_() : nullptr;
        if (!store_) {
            error = ErrorAnswer(503, "The key store is not available.");
            return false;
        }
        const LookupResult found = store_->Find(key);
        if (found.status == LookupStatus::Unknown) {
            error = ErrorAnswer(404, "No map is stored under this key.");
            return false;
        }
        if (found.status != LookupStatus::Found) {
            error = ErrorAnswer(503, "The key store is not available.");
            return false;
        }
        text = found.text;
        return true;
    }

private:
    // Held by reference: the function must outlive this object, as ResolveMapText's own parameter
    // does.
    const std::function<std::unique_ptr<KeyStore>()>& open_;
    std::unique_ptr<KeyStore> store_;
};

bool Parse(std::string text, ParsedMapRequest& request, HttpAnswer& error, const char* what) {
    // A link text's last entry may lack its ';' (the link key form has
    // none); an image text ends in its client id entry, which has none.
    if (!text.empty() && text.back() != ';' && String(text).Find("KXClientID:") == String::npos) text += ';';
    String reason;
    if (!ParseMapRequest(String(text), request, reason)) {
        error = ErrorAnswer(400, std::string(what) + " cannot be read: " + reason.str());
        return false;
    }
    return true;
}

struct StoredParts {
    std::string linkKey, poiKey, shapeKey;
};

// Moves the stored-part entries out of `entries` and answers their keys.
StoredParts TakeStoredParts(std::vector<String>& entries) {
    StoredParts parts;
    std::vector<String> kept;
    for (const String& entry : entries) {
        if (std::string key = KeyOfEntry(entry, kLinkKey); !key.empty()) {
            parts.linkKey = key;
        } else if (std::string poi = KeyOfEntry(entry, kPoiKey); !poi.empty()) {
            parts.poiKey = poi;
        } else if (std::string shape = KeyOfEntry(entry, kShapeKey); !shape.empty()) {
            parts.shapeKey = shape;
        } else {
            kept.push_back(entry);
        }
    }
    entries = std::move(kept);
    return parts;
}

// Adds lists only. The map entry and the client id of `from` are not carried over; the caller
// decides about those.
void Append(ParsedMapRequest& into, ParsedMapRequest&& from) {
    for (MapTextPOI& poi : from.pois) into.pois.push_back(std::move(poi));
    into.shapePoints.insert(into.shapePoints.end(), from.shapePoints.begin(), from.shapePoints.end());
    for (String& entry : from.otherEntries) into.otherEntries.push_back(std::move(entry));
}

// Reads one stored part into the request; only POI, shape and display type
// entries are taken from it.
bool ReadPart(const std::string& key, StoredTexts& stored, ParsedMapRequest& request, HttpAnswer& error) {
    std::string text;
    if (!stored.Find(key, text, error)) return false;
    ParsedMapRequest part;
    if (!Parse(text, part, error, "A stored map part")) return false;
    TakeStoredParts(part.otherEntries);  // no references within references
    part.hasMapEntry = false;
    Append(request, std::move(part));
    return true;
}

// "KXMap:1,2;KXPOI:3;" gives "KXPOI:3;". A text that starts with another entry comes back whole,
// and a map entry without its ';' leaves nothing.
std::string AfterLeadingMapEntry(const std::string& text) {
    if (!StartsWith(text, "KXMap:")) return text;
    const size_t end = text.find(';');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

}  // namespace

std::string RequestText(const std::string& value) {
    if (StartsWith(value, "KXMap:") || StartsWith(value, kLinkKey)) return value;
    return UnscrambleText(String(value)).str();
}

bool ResolveMapText(const std::string& text, const std::function<std::unique_ptr<KeyStore>()>& openKeyStore,
                    ResolvedMap& resolved, HttpAnswer& error) {
    resolved = ResolvedMap{};
    StoredTexts stored(openKeyStore);
    ParsedMapRequest& request = resolved.request;
    if (!Parse(text, request, error, "The map text")) return false;
    // Follows the text the request was read from, so that `rest` comes from the stored text when a
    // map key was given.
    std::string source = text;
    if (!request.mapKey.IsEmpty()) {
        // A whole stored image text.
        if (!stored.Find(request.mapKey.str(), source, error)) return false;
        if (!Parse(source, request, error, "The stored map text")) return false;
    }
    // Decided before any stored link text is read: an image text that refers to one is still an
    // image request.
    resolved.isLink = !request.hasClientId;
    resolved.rest = AfterLeadingMapEntry(source);
    bool zoomLowered = request.hasClientId;

    const StoredParts parts = TakeStoredParts(request.otherEntries);
    std::string poiKey = parts.poiKey, shapeKey = parts.shapeKey;
    if (!parts.linkKey.empty()) {
        std::string linkText;
        if (!stored.Find(parts.linkKey, linkText, error)) return false;
        ParsedMapRequest link;
        if (!Parse(linkText, link, error, "The stored link text")) return false;
        const StoredParts inner = TakeStoredParts(link.otherEntries);
        // The text's own references take precedence over those inside the link text.
        if (poiKey.empty()) poiKey = inner.poiKey;
        if (shapeKey.empty()) shapeKey = inner.shapeKey;
        // The link's map entry is taken as a whole or not at all, so centre, zoom and size never
        // mix two entries.
        if (!request.hasMapEntry && link.hasMapEntry) {
            request.hasMapEntry = true;
            request.centre = link.centre;
            request.zoomField = link.zoomField;
            request.width = link.width;
            request.height = link.height;
            request.quality = link.quality;
            zoomLowered = false;  // a link text's map entry carries the zoom itself
        }
        Append(request, std::move(link));
    }
    // Stored parts are read last, so their POIs follow those of the text and the link text.
    if (!poiKey.empty() && !ReadPart(poiKey, stored, request, error)) return false;
    if (!shapeKey.empty() && !ReadPart(shapeKey, stored, request, error)) return false;
    // A zoom field of 7 means zoom 8 in an image text's own entry, but 7 in a link text's. Without
    // a map entry the zoom stays 0.
    if (request.hasMapEntry) resolved.zoom = request.zoomField + (zoomLowered ? 1 : 0);
    return true;
}

}  // namespace hodomex

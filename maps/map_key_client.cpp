#include "maps/map_key_client.h"

#include <string>
#include <utility>

#include "base/url_encode.h"
#include "maps/map_url_settings.h"
#include "maps/scramble.h"
#include "services/http_client.h"

namespace hodomex {

namespace {

constexpr const char* kKeyServicePath = "kxmapgend";
constexpr const char* kKeySeparator = "KXReturnMapKey";

// The key of one reply piece: the text between its first and second comma
// with every ';' and line feed removed. False when that text is missing or
// empty.
bool KeyOfPiece(const std::string& piece, std::string& key) {
    const size_t first = piece.find(',');
    if (first == std::string::npos) return false;
    const size_t second = piece.find(',', first + 1);
    // For "2,k2,more;" the commas stand at 1 and 4, so the length is 4 - 1 - 1 = 2 and the part is
    // "k2".
    const std::string part = piece.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                               : second - first - 1);
    if (part.empty()) return false;
    key.clear();
    for (const char c : part) {
        if (c != ';' && c != '\n') key += c;
    }
    return true;
}

}  // namespace

// The server address and the length limit survive; only the lists are emptied.
void CKXMapKeyClient::Reset() {
    requests_.clear();
    results_.clear();
    keyFlags_.clear();
    awaitingKey_.clear();
}

void CKXMapKeyClient::AddRequest(const String& text) { requests_.push_back(text); }
void CKXMapKeyClient::AddRequest(String&& text) { requests_.push_back(std::move(text)); }

void CKXMapKeyClient::Configure(const MapUrlSettings& settings) {
    SetKeyServer(settings.keyServerHost, settings.keyServerPort);
    SetMaxUrlLength(settings.maxUrlLength);
}

bool CKXMapKeyClient::GoesDirect(const String& text) const {
    const int64_t length = text.Length();
    if (2 * length <= maxUrlLength_) return true;
    // The raw length is compared first, so an overlong text is turned down without being scrambled
    // and encoded.
    return length <= maxUrlLength_ && UrlEncode(ScrambleText(text)).Length() <= maxUrlLength_;
}

bool CKXMapKeyClient::RunExchange() {
    results_.assign(requests_.size(), String());
    keyFlags_.assign(requests_.size(), false);
    awaitingKey_.assign(requests_.size(), false);

    std::string query;
    int keyRequests = 0;
    for (size_t i = 0; i < requests_.size(); ++i) {
        String& text = requests_[i];
        if (GoesDirect(text)) {
            results_[i] = text;
            continue;
        }
        ++keyRequests;
        if (keyRequests > 1) query += '&';
        query += "KXMapKeyRequest" + std::to_string(keyRequests) + "=";
        text.Replace("&", "_kxmp_");
        text.Replace("=", "_kxep_");
        query += text.str();
        awaitingKey_[i] = true;
    }
    if (keyRequests == 0) return true;

    // Put together in one text: the query is kilobytes long.
    std::string url;
    url.reserve(32 + keyServerHost_.str().size() + query.size());
    url.append("http://").append(keyServerHost_.str()).append(":").append(std::to_string(keyServerPort_));
    url.append("/").append(kKeyServicePath).append("?").append(query);
    HttpClient client{String(std::move(url))};
    client.SetTimeout(kExchangeTimeout);
    client.Execute();  // the status code is not looked at
    String body;
    client.ReadBody(body);
    ApplyKeyReply(body);
    return true;
}

void CKXMapKeyClient::ApplyKeyReply(const String& body) {
    if (body.Find("SUCCESS") == String::npos) return;
    const size_t lineFeed = body.str().find('\n');
    if (lineFeed == std::string::npos) return;
    const String keyList = body.str().substr(lineFeed + 1);

    // Keys fill the waiting results in reply order; the slot only moves on.
    size_t slot = 0;
    // With waiting flags false, true, true, the first key goes to slot 1, the second to slot 2,
    // and a third finds no slot.
    auto giveKey = [&](const std::string& key) {
        while (slot < results_.size() && !(awaitingKey_[slot] && !keyFlags_[slot])) ++slot;
        if (slot == results_.size()) return;  // more keys than asked for
        results_[slot] = key;
        keyFlags_[slot] = true;
        ++slot;
    };

    const int separatorLength = static_cast<int>(std::char_traits<char>::length(kKeySeparator));
    int start = 0;
    // Text in front of the first marker forms a piece too; it is empty, and skipped, when the list
    // begins with the marker.
    while (start <= keyList.Length()) {
        const int next = keyList.Find(kKeySeparator, start);
        const int end = next == String::npos ? keyList.Length() : next;
        const std::string piece = keyList.str().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        std::string key;
        if (!piece.empty() && KeyOfPiece(piece, key)) giveKey(key);
        if (next == String::npos) break;
        start = next + separatorLength;
    }
}

bool CKXMapKeyClient::IsKey(int index) const {
    return index >= 0 && static_cast<size_t>(index) < keyFlags_.size() && keyFlags_[static_cast<size_t>(index)];
}

String CKXMapKeyClient::ResultAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= results_.size()) return String();
    return results_[static_cast<size_t>(index)];
}

CKXMapKeyClient& GetMapKeyClient() {
    static CKXMapKeyClient client;
    return client;
}

// Assigns over the static object, so references obtained earlier stay valid.
void ResetMapKeyClient() { GetMapKeyClient() = CKXMapKeyClient(); }

}  // namespace hodomex

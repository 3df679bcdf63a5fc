// CKXMapKeyClient: exchanges map request texts that are too long for an
// image URL for short keys of the map server's key service, all texts of a
// page in one HTTP exchange.
//
// RunExchange sends a text direct (its result is the text itself) when
// twice its length is at most the maximum URL length, or when it is at most
// that length and its scrambled, URL-encoded form is too. Every other text
// needs a key; those are numbered among themselves from 1 and posted as
//
//   http://HOST:PORT/kxmapgend?KXMapKeyRequest1=TEXT1&KXMapKeyRequest2=TEXT2
//
// with every '&' of a text written "_kxmp_" and every '=' "_kxep_" (nothing
// else is encoded). The key reply, as it is read:
//
//   ...SUCCESS...\n                 a first line holding "SUCCESS" (any case)
//   KXReturnMapKey1,KEY1;\n         then pieces after each "KXReturnMapKey":
//   KXReturnMapKey2,KEY2;\n         the text between the first and second
//                                   comma, without ';' and line feeds
//
// Keys go, in reply order, to the texts that asked for one; the number
// before the comma is not read. A reply without "SUCCESS", without a line
// feed or with too few keys leaves the missing results empty.
//
// The trip pages use one process-wide client (GetMapKeyClient); click-through
// keys use a client of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

struct MapUrlSettings;

class CKXMapKeyClient {
public:
    static constexpr int32_t kExchangeTimeout = 1000;  // seconds

    void Reset();
    void AddRequest(const String& text);
    // The same, taking the text over (map texts are some kilobytes long).
    void AddRequest(String&& text);
    int RequestCount() const { return static_cast<int>(requests_.size()); }

    // Decides direct or key for every request, posts the key requests if
    // there are any, and fills the results. Answers true; the HTTP client's
    // CKXEnterpriseException travels out of it.
    bool RunExchange();

    // False, or empty, for an index outside the results.
    bool IsKey(int index) const;
    String ResultAt(int index) const;

    void Configure(const MapUrlSettings& settings);
    void SetKeyServer(const String& host, int32_t port) {
        keyServerHost_ = host;
        keyServerPort_ = port;
    }
    void SetMaxUrlLength(int32_t length) { maxUrlLength_ = length; }
    const String& KeyServerHost() const { return keyServerHost_; }
    int32_t KeyServerPort() const { return keyServerPort_; }
    int32_t MaxUrlLength() const { return maxUrlLength_; }

    // The request texts as queued, key requests in the form they were sent.
    const std::vector<String>& Requests() const { return requests_; }

private:
    bool GoesDirect(const String& text) const;
    // Hands the keys of a reply body to the results that wait for one.
    void ApplyKeyReply(const String& body);

    std::vector<String> requests_;
    std::vector<String> results_;
    std::vector<bool> keyFlags_;
    // True for the results that wait for a key of the current exchange.
    std::vector<bool> awaitingKey_;
    String keyServerHost_ = "127.0.0.1";
    int32_t keyServerPort_ = 10033;
    int32_t maxUrlLength_ = 1500;
};

// The client of the trip pages, for the whole process.
CKXMapKeyClient& GetMapKeyClient();

// Empties its lists and restores its settings; a long-lived process calls
// this between requests.
void ResetMapKeyClient();

}  // namespace hodomex

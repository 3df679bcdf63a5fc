// The key service (path /kxmapgend). Request: a form of numbered texts,
//
//   KXMapKeyRequest1=text1&KXMapKeyRequest2=text2...
//
// sent as a POST body (a GET query is taken too), in which the sender has
// written every "&" of a text as "_kxmp_" and every "=" as "_kxep_"; nothing
// else is encoded. Answer, text/plain, one line per text in number order:
//
//   SUCCESS
//   KXReturnMapKey1,<key>;
//   KXReturnMapKey2,<key>;
//
// The program splits the lines after the first at "KXReturnMapKey" and takes
// the text between the first comma and ";" as the key. Failures answer an
// HTTP error whose text never contains the word the program looks for, so a
// failed exchange leaves its keys empty.
#pragma once

#include <string>
#include <vector>

#include "servers/mapgen/cgi_io.h"

namespace hodomex {

class KeyStore;

struct NumberedText {
    int number = 0;
    std::string text;
};

constexpr size_t kMaxKeyRequests = 64;
// A link text carries every shape point of its route (a route of 100,000
// points makes some 400 kB), so one text may take the whole request body the
// service reads; a text refused here would fail the keys of every map of its
// page, which travel in the same request.
constexpr size_t kMaxKeyTextLength = 4 * 1024 * 1024;

// The texts of the form, sorted by number, with "_kxmp_" and "_kxep_" turned
// back into "&" and "=". False with a reason for a piece that is not a
// numbered request, a repeated or absent number, an empty or oversized text,
// or too many texts.
bool ParseKeyRequestForm(const std::string& form, std::vector<NumberedText>& texts, std::string& reason);

std::string FormatKeyReply(const std::vector<NumberedText>& texts, const std::vector<std::string>& keys);

// The whole service for one request; a null store (it could not be opened)
// answers 503.
HttpAnswer AnswerKeyRequest(const CgiInput& input, KeyStore* store);

}  // namespace hodomex

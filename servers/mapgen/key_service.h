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
// failed exchange leaves its keys empty: 400 for a form or a text that is
// not a map text, 413 for a text or form over its size bound, 507 when the
// store is full of keys too young to push out (key_store.h).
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
// The longest map text of the demo's trip pages is under 3 kB (a link text
// with every point of a coast-to-coast route of the demo data and 32 POIs);
// a link text of a 100,000-point route makes some 400 kB. A text may take
// 1 MiB, and all texts of one request 4 MiB, the body the service reads.
constexpr size_t kMaxKeyTextLength = 1024 * 1024;
constexpr size_t kMaxKeyRequestLength = 4 * 1024 * 1024;

// The texts of the form, sorted by number, with "_kxmp_" and "_kxep_" turned
// back into "&" and "=". False with a reason for a piece that is not a
// numbered request, a repeated or absent number, an empty or oversized text,
// too many texts or too many bytes in all.
bool ParseKeyRequestForm(const std::string& form, std::vector<NumberedText>& texts, std::string& reason);

// Whether a text is one that the program stores: a map request text, link
// text or stored part that the map request parser reads and that gives the
// image service something to draw (a map entry, POIs or route points), and
// no reference to another stored text in its place. False with a reason.
bool IsStorableMapText(const std::string& text, std::string& reason);

std::string FormatKeyReply(const std::vector<NumberedText>& texts, const std::vector<std::string>& keys);

// The whole service for one request; a null store (it could not be opened)
// answers 503.
HttpAnswer AnswerKeyRequest(const CgiInput& input, KeyStore* store);

}  // namespace hodomex

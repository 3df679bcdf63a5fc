/*
 * Turns a form of numbered map texts into a reply of keys. AnswerKeyRequest picks the form by
 * method, has it split, decoded and sorted, checks each text with the map request parser, and only
 * then hands the batch to the store. Keys are matched to texts by position, so the number order
 * set by the sort must hold until the reply is written. A refusal travels up as false plus a
 * reason.
 */
#include "servers/mapgen/key_service.h"

#include <algorithm>
#include <string_view>

#include "base/text_string.h"
#include "maps/map_request_parser.h"
#include "servers/mapgen/key_store.h"

namespace hodomex {

namespace {

constexpr std::string_view kRequestName = "KXMapKeyRequest";
constexpr int kMaxRequestNumber = 100000;

// Every `what` of `text` becomes `with`, left to right, exact case.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    // `what` must not be empty, or the search would match at the same place forever. Text put in
    // by a replacement is not searched again.
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from);
    return out;
}

// "KXMapKeyRequest" (any case) and a decimal number from 1.
bool ParseRequestNumber(std::string_view name, int& number) {
    // At least one and at most six digits may follow the name. Six are enough for 100000 and too
    // few to overflow the int below; 999999 passes here and fails the range check at the end.
    if (name.size() <= kRequestName.size() || name.size() > kRequestName.size() + 6) return false;
    if (!EqualsIgnoreCase(name.substr(0, kRequestName.size()), kRequestName)) return false;
    number = 0;
    for (const char c : name.substr(kRequestName.size())) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= kMaxRequestNumber;
}

}  // namespace

bool ParseKeyRequestForm(const std::string& form, std::vector<NumberedText>& texts, std::string& reason) {
    texts.clear();
    size_t total = 0;
    size_t start = 0;
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string::npos) end = form.size();
        const std::string_view piece(form.data() + start, end - start);
        // Moves on before the `continue`, so that empty pieces, as in "&&" or after a trailing
        // "&", are skipped and the loop still ends.
        start = end + 1;
        if (piece.empty()) continue;

        const size_t equals = piece.find('=');
        NumberedText entry;
        if (equals == std::string_view::npos || !ParseRequestNumber(piece.substr(0, equals), entry.number)) {
            reason = "Expected numbered KXMapKeyRequest parameters.";
            return false;
        }
        // Decoding waits until the piece is split off, so a restored "&" or "=" is not taken for a
        // separator: "KXMapKeyRequest1=a_kxep_b" gives "a=b". The size limits below count decoded
        // bytes.
        entry.text = ReplaceAll(ReplaceAll(piece.substr(equals + 1), "_kxmp_", "&"), "_kxep_", "=");
        if (entry.text.empty() || entry.text.size() > kMaxKeyTextLength ||
            entry.text.find('\0') != std::string::npos) {
            // AnswerKeyRequest looks for "too long" in the reason to choose 413 over 400, so both
            // size refusals must keep these words and the other reasons must not use them.
            reason = entry.text.size() > kMaxKeyTextLength ? "A map text is too long."
                                                           : "A map text is empty or holds a zero byte.";
            return false;
        }
        if (texts.size() == kMaxKeyRequests) {
            reason = "Too many map texts in one request.";
            return false;
        }
        total += entry.text.size();
        if (total > kMaxKeyRequestLength) {
            reason = "The map texts of the request are too long together.";
            return false;
        }
        texts.push_back(std::move(entry));
    }
    if (texts.empty()) {
        reason = "No map texts were sent.";
        return false;
    }
    // Sorting puts equal numbers side by side, so comparing neighbours finds repeats, also "1" and
    // "01", which both read as 1. Gaps are accepted: 2 and 5 alone pass.
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    for (size_t i = 1; i < texts.size(); ++i) {
        if (texts[i].number == texts[i - 1].number) {
            reason = "A request number is repeated.";
            return false;
        }
    }
    return true;
}

bool IsStorableMapText(const std::string& text, std::string& reason) {
    ParsedMapRequest request;
    String error;
    // A link text's last entry may lack its ';' (as the image service reads
    // it too).
    std::string whole = text;
    // `text` must not be empty here, as back() needs a character; ParseKeyRequestForm refuses
    // empty texts. The ";" is added to the copy only, so the text is stored as it was sent.
    if (whole.back() != ';' && String(whole).Find("KXClientID:") == String::npos) whole += ';';
    if (!ParseMapRequest(String(whole), request, error)) {
        reason = "A text is not a map text: " + error.str() + ".";
        return false;
    }
    if (!request.hasMapEntry && request.pois.empty() && request.shapePoints.empty()) {
        reason = "A text has no map entry, POIs or route points.";
        return false;
    }
    if (!request.mapKey.IsEmpty()) {
        reason = "A text names another stored map text.";
        return false;
    }
    return true;
}

std::string FormatKeyReply(const std::vector<NumberedText>& texts, const std::vector<std::string>& keys) {
    std::string reply = "SUCCESS\n";
    for (size_t i = 0; i < texts.size() && i < keys.size(); ++i) {
        reply += "KXReturnMapKey" + std::to_string(texts[i].number) + "," + keys[i] + ";\n";
    }
    return reply;
}

HttpAnswer AnswerKeyRequest(const CgiInput& input, KeyStore* store) {
    if (input.method != "POST" && input.method != "GET") return ErrorAnswer(405, "Use POST.");
    const std::string& form = input.method == "POST" ? input.body : input.query;
    std::vector<NumberedText> texts;
    std::string reason;
    if (!ParseKeyRequestForm(form, texts, reason)) {
        const bool tooLong = reason.find("too long") != std::string::npos;
        return ErrorAnswer(tooLong ? 413 : 400, reason);
    }
    // The whole batch is checked before the store is used, so one bad text keeps the others out
    // too, and a bad request gets its 400 even when there is no store.
    for (const NumberedText& entry : texts) {
        if (!IsStorableMapText(entry.text, reason)) return ErrorAnswer(400, reason);
    }
    if (!store) return ErrorAnswer(503, "The key store is not available.");

    std::vector<std::string> plain;
    plain.reserve(texts.size());
    for (const NumberedText& entry : texts) plain.push_back(entry.text);
    const StoreResult stored = store->StoreAll(plain);
    if (stored.status == StoreStatus::Full) {
        return ErrorAnswer(507, "The map key store is full; new map texts are refused for now.");
    }
    // The reply pairs keys with texts by index, so a different number of keys is answered as a
    // failure instead of a shortened reply.
    if (stored.status != StoreStatus::Stored || stored.keys.size() != texts.size()) {
        return ErrorAnswer(500, "The map texts could not be stored.");
    }
    return HttpAnswer{200, "text/plain", FormatKeyReply(texts, stored.keys)};
}

}  // namespace hodomex

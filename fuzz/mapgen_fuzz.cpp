// The map server's two request readers on any request: the key service's
// numbered form and the image service's KXMapGenRequest parameter, through
// the whole answer (images are kept small so that drawing stays cheap): a
// PNG for a map text, the map page for a link text.
//
// Input: one byte choosing the service and the method, then the query or
// body. For the image service, the text after the first zero byte is what
// the key store holds under any well-formed key, so that stored texts are
// read by the same path as texts from the URL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "servers/mapgen/cgi_io.h"
#include "servers/mapgen/content_key.h"
#include "servers/mapgen/image_service.h"
#include "servers/mapgen/key_service.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/label_font.h"

namespace {

// Keys are content keys; Find answers one fixed text for every key.
class FuzzKeyStore : public hodomex::KeyStore {
public:
    explicit FuzzKeyStore(std::string stored) : stored_(std::move(stored)) {}
    hodomex::StoreResult StoreAll(const std::vector<std::string>& texts) override {
        hodomex::StoreResult result{hodomex::StoreStatus::Stored, {}};
        for (const std::string& text : texts) result.keys.push_back(hodomex::ContentKey(text));
        return result;
    }
    hodomex::LookupResult Find(const std::string&) override {
        return {hodomex::LookupStatus::Found, stored_};
    }

private:
    std::string stored_;
};

const hodomex::LabelFont& Font() {
    static const hodomex::LabelFont font(hodomex::MapgenSettings{}.fontFile);
    return font;
}

void CheckAnswer(const hodomex::HttpAnswer& answer) {
    if (answer.status < 100 || answer.status > 599) abort();
    hodomex::FormatCgiAnswer(answer);
}

bool IsPng(const hodomex::HttpAnswer& answer) {
    return answer.contentType == "image/png" && answer.body.compare(0, 4, "\x89PNG") == 0;
}

bool IsScriptFreePage(const hodomex::HttpAnswer& answer) {
    if (answer.contentType.rfind("text/html", 0) != 0) return false;
    std::string lower = answer.body;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower.find("<script") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    hodomex::SetLogFile(hodomex::LogKind::Error, "");
    const uint8_t choice = data[0];
    std::string request(reinterpret_cast<const char*>(data) + 1, size - 1);

    hodomex::CgiInput input;
    input.method = (choice & 2) ? "POST" : "GET";
    if (choice & 1) {
        const size_t split = request.find('\0');
        const std::string stored = split == std::string::npos ? "" : request.substr(split + 1);
        request = request.substr(0, split);
        (input.method == "POST" ? input.body : input.query) = request;
        hodomex::ImageServiceContext context;
        context.settings.maxWidth = 48;
        context.settings.maxHeight = 48;
        // The drawing slots' lock files, out of the way of the corpus.
        context.settings.drawLockFolder = std::filesystem::temp_directory_path().string();
        context.font = &Font();
        context.openKeyStore = [&stored]() -> std::unique_ptr<hodomex::KeyStore> {
            return std::make_unique<FuzzKeyStore>(stored);
        };
        const hodomex::HttpAnswer answer = hodomex::AnswerImageRequest(input, context);
        CheckAnswer(answer);
        // A map request answers its PNG; a link request answers the map page,
        // in which nothing from the request may open a script.
        if (answer.status == 200 && !IsPng(answer) && !IsScriptFreePage(answer)) {
            fprintf(stderr, "unexpected answer: %s, %zu bytes: %.80s\n", answer.contentType.c_str(),
                    answer.body.size(), answer.body.c_str());
            abort();
        }
    } else {
        (input.method == "POST" ? input.body : input.query) = request;
        FuzzKeyStore store("");
        const hodomex::HttpAnswer answer = hodomex::AnswerKeyRequest(input, &store);
        CheckAnswer(answer);
        // Every text asked for gets its line, so the program's keys never shift.
        if (answer.status == 200) {
            std::vector<hodomex::NumberedText> texts;
            std::string reason;
            if (!hodomex::ParseKeyRequestForm(request, texts, reason)) abort();
            size_t lines = 0;
            for (char c : answer.body) lines += c == '\n';
            if (answer.body.rfind("SUCCESS\n", 0) != 0 || lines != texts.size() + 1) abort();
        }
    }
    return 0;
}

/*
 * Makes map texts for the key service and sends a group of them in one HTTP exchange.
 * MapKeyRequests builds the texts without any network use; AskKeys numbers them from 1 as
 * parameters in the URL's query and returns the status and body as one string.
 */
#include "servers/load_client/key_load.h"

#include <cstdio>

#include "base/text_string.h"
#include "services/enterprise_exception.h"
#include "services/http_client.h"

namespace hodomex {

std::vector<KeyRequest> MapKeyRequests(size_t count, size_t textsPerRequest) {
    std::vector<KeyRequest> requests(count);
    for (size_t i = 0; i < count; ++i) {
        // The first number depends on i and the second on t, so no two texts are alike: i = 2, t =
        // 1 gives 415020, -858990 and zoom 6.
        for (size_t t = 0; t < textsPerRequest; ++t) {
            char text[160];
            // A map request text (the service stores nothing else): map
            // entry with centre, zoom and size, and one icon; each differs
            // in its centre (in 1/10,000 degree).
            snprintf(text, sizeof text, "KXMap:%zu,-%zu,,,,,,,%zu,400,300,;KXPOI:%zu,-859000,,,,,,,%zu,1,Stop;KXClientID:0",
                     415000 + 10 * i, 859000 - 10 * t, 5 + t % 8, 415000 + 10 * i, i);
            requests[i].texts.emplace_back(text);
        }
    }
    return requests;
}

std::optional<std::string> AskKeys(const KeyRequest& request, const std::string& url, int timeoutSeconds) {
    std::string query;
    for (size_t t = 0; t < request.texts.size(); ++t) {
        String text(request.texts[t]);
        // Inside a text these two characters would be taken for the query's own separators.
        text.Replace("&", "_kxmp_");
        text.Replace("=", "_kxep_");
        query += (t == 0 ? "" : "&") + std::string("KXMapKeyRequest") + std::to_string(t + 1) + "=" + text.str();
    }
    try {
        HttpClient client(String(url + "?" + query));
        client.SetTimeout(timeoutSeconds);
        const int32_t status = client.Execute();
        String body;
        client.ReadBody(body);
        // An error status is still an answer; only an exception counts as none.
        return "status " + std::to_string(status) + "\n" + body.str();
    } catch (const CKXEnterpriseException&) {
        return std::nullopt;
    }
}

}  // namespace hodomex

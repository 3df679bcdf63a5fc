/*
 * Builds numbered map texts and sends each request's texts as one URL query. The reply is kept
 * whole behind its status, so a single differing key changes the fingerprint.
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
        for (size_t t = 0; t < textsPerRequest; ++t) {
            char text[160];
            // The shape of a map request text: size, centre, zoom and one
            // icon; each differs in its centre.
            snprintf(text, sizeof text, "MAP&W=400&H=300&LAT=%.4f&LNG=%.4f&Z=%zu&ICON=1,%.4f,%.4f,%zu",
                     41.5 + 0.001 * static_cast<double>(i), -85.9 + 0.001 * static_cast<double>(t), 5 + t % 8,
                     41.5 + 0.001 * static_cast<double>(i), -85.9, i);
            requests[i].texts.emplace_back(text);
        }
    }
    return requests;
}

std::optional<std::string> AskKeys(const KeyRequest& request, const std::string& url, int timeoutSeconds) {
    std::string query;
    for (size_t t = 0; t < request.texts.size(); ++t) {
        String text(request.texts[t]);
        // A bare & or = would split the query, so "MAP&W=400" travels as "MAP_kxmp_W_kxep_400".
        // Field numbers start at 1.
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
        return "status " + std::to_string(status) + "\n" + body.str();
    } catch (const CKXEnterpriseException&) {
        return std::nullopt;
    }
}

}  // namespace hodomex

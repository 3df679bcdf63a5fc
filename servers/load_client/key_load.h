// Map key exchanges under load: each request is a form of numbered map
// texts posted to the map key service over HTTP with the program's own
// HttpClient; its answer's fingerprint is the status and the whole reply
// (one key per text, each the content address of its own text).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hodomex {

struct KeyRequest {
    std::vector<std::string> texts;
};

// `count` requests of `textsPerRequest` map texts each, every text a map
// request of its own position and size.
std::vector<KeyRequest> MapKeyRequests(size_t count, size_t textsPerRequest);

// One exchange at `url` (http://host:port/kxmapgend); none when there was
// no answer.
std::optional<std::string> AskKeys(const KeyRequest& request, const std::string& url, int timeoutSeconds);

}  // namespace hodomex

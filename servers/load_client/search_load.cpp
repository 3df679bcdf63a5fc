/*
 * Sends one spatial search and turns the response into a short text that can be compared. Each
 * call makes its own configuration, link and client, so many threads can ask at once. Failures to
 * connect or to get a response give no value, while a refusal by the server gives a fingerprint
 * like any other answer.
 */
#include "servers/load_client/search_load.h"

#include <functional>
#include <sstream>

#include "base/configured_program.h"
#include "protocol/disptype.h"
#include "protocol/search_client.h"
#include "protocol/server_link.h"

namespace hodomex {

namespace {

constexpr const char* kSection = "MAPD_CLIENT";
constexpr int32_t kSpatialSearch = 8;

}  // namespace

std::optional<std::string> AskSearch(const SearchRequest& request, const ServerAddress& address, int timeoutSeconds) {
    const std::unique_ptr<ConfiguredProgram> configuration = ClientConfiguration(address, kSection, timeoutSeconds);
    ServerLink link(*configuration);
    link.SetSectionName(kSection);
    if (link.Init() != 0) return std::nullopt;
    link.SetReceiveTimeout(timeoutSeconds);
    SearchClient client;
    client.SetServerLink(&link);
    client.SetSearchPosition(request.position);
    client.SetSearchRadius(request.radiusMiles);
    client.SetResultLimit(request.resultLimit);
    for (const std::string& type : request.displayTypes) {
        // The request's limit applies twice: to the search as a whole and to each display type.
        client.AddDisptype(std::make_unique<Disptype>(String(type), request.resultLimit, 1));
    }
    // A refusal (a return code other than 0) is an answer too: its
    // fingerprint is the refusal's.
    const int failed = client.SendRequest(SearchClient::kSearchRequestCode, kSpatialSearch);
    const Response& response = client.GetResponse();
    // A failed send with a return code still at 0 means that no refusal arrived, so there is no
    // answer to fingerprint.
    if (failed && response.returnCode == 0) return std::nullopt;
    std::ostringstream dump;
    response.Dump(dump);
    const std::string text = dump.str();
    // The code and the count stay readable in a mismatch; the hash covers the rest of the dump.
    return "code " + std::to_string(response.returnCode) + ", " + std::to_string(response.places.Count()) +
           " places, hash " + std::to_string(std::hash<std::string>{}(text));
}

}  // namespace hodomex

/*
 * Turns map centres into image GETs and runs them one at a time. The building half sets the
 * process-wide map settings, creates all the maps, fetches their keys together and only then reads
 * each map's URL, keeping its path. The asking half opens a new connection per request, reads
 * until nothing more arrives and reduces the answer to a short text that can be compared with an
 * earlier one.
 */
#include "servers/load_client/image_load.h"

#include <cstdlib>
#include <functional>
#include <memory>

#include "maps/map_gen_request.h"
#include "maps/map_key_client.h"
#include "maps/map_url_settings.h"
#include "protocol/socket_stream.h"

namespace hodomex {

namespace {

constexpr int32_t kClientId = 12345;
constexpr size_t kMaxAnswerBytes = 8 * 1024 * 1024;

}  // namespace

std::vector<ImageRequest> MapImageRequests(const std::vector<LatLng>& centres, const std::string& mapGenPath) {
    std::vector<ImageRequest> requests;
    // http://HOST:PORT/PATH
    const size_t hostStart = mapGenPath.find("://");
    if (hostStart == std::string::npos) return requests;
    const size_t colon = mapGenPath.find(':', hostStart + 3);
    const size_t slash = mapGenPath.find('/', hostStart + 3);
    if (colon == std::string::npos || slash == std::string::npos || colon > slash) return requests;
    const std::string host = mapGenPath.substr(hostStart + 3, colon - hostStart - 3);
    const int port = atoi(mapGenPath.c_str() + colon + 1);

    ResetMapUrlSettings();
    ResetMapKeyClient();
    MapUrlSettings& settings = GetMapUrlSettings();
    settings.mapGenPath = String(mapGenPath);
    settings.keyServerHost = String(host);
    settings.keyServerPort = port;
    std::vector<std::unique_ptr<CKXMapGenRequest>> maps;
    for (size_t i = 0; i < centres.size(); ++i) {
        // Width and zoom cycle with i % 4: i = 5 gives width 280 and zoom 7.
        maps.push_back(std::make_unique<CKXMapGenRequest>(kClientId, 240 + static_cast<int32_t>(i % 4) * 40, 180,
                                                          centres[i], 6 + static_cast<int32_t>(i % 4)));
    }
    CKXMapRequest::FetchAllMapKeys();
    for (const std::unique_ptr<CKXMapGenRequest>& map : maps) {
        const std::string url = map->mapUrl.str();
        // The search starts past "://", so the scheme's own slashes are not taken for the start of
        // the path.
        const size_t path = url.find('/', hostStart + 3);
        if (path == std::string::npos) continue;
        requests.push_back(ImageRequest{host, static_cast<uint16_t>(port), url.substr(path)});
    }
    // The maps go before the settings and the registry they were made with are reset.
    maps.clear();
    ResetMapUrlSettings();
    ResetMapKeyClient();
    return requests;
}

std::optional<std::string> AskImage(const ImageRequest& request, int timeoutSeconds) {
    SocketStream stream;
    stream.SetReceiveTimeout(timeoutSeconds);
    if (stream.OpenHost(request.host.c_str(), request.port) != 0) return std::nullopt;
    const std::string get = "GET " + request.path + " HTTP/1.0\r\nHost: " + request.host + "\r\n\r\n";
    if (stream.Send(get.data(), static_cast<int>(get.size())) < 0) return std::nullopt;
    std::string answer;
    char block[16384];
    // An HTTP/1.0 answer may end with the connection, so the length is not taken from a header.
    for (int got; (got = stream.Receive(block, sizeof block)) > 0;) {
        answer.append(block, static_cast<size_t>(got));
        if (answer.size() > kMaxAnswerBytes) return std::nullopt;
    }
    const size_t headerEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/", 0) != 0 || headerEnd == std::string::npos) return std::nullopt;
    const size_t blank = answer.find(' ');
    // In "HTTP/1.0 200 OK" the first blank is at 8 and atoi stops after 200.
    const int status = blank == std::string::npos ? 0 : atoi(answer.c_str() + blank + 1);
    const std::string body = answer.substr(headerEnd + 4);
    // std::hash need only agree within one run of the program, so these fingerprints must not be
    // stored for a later run.
    return "status " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(body));
}

}  // namespace hodomex

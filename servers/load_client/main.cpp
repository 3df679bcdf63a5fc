// load_client: many concurrent clients against one of our servers for a
// bounded time, each asking requests drawn from the server's route data and
// checking that every answer is the one for its own request (learnt first
// by asking each request alone). Prints one table: requests, throughput,
// latency percentiles, lost, failed and crossed answers, and the server
// process's peak memory.
//
//   load_client --kind route|search|broker --port N --data FILE
//               [--host ADDR] [--clients 200] [--seconds 10] [--requests 100]
//               [--timeout 30] [--secret FILE] [--pid PID] [--name TITLE]
//               [--slow N] [--trips towns|positions]
//   load_client --kind key --url http://HOST:PORT/kxmapgend [...]
//   load_client --kind image --url http://HOST:PORT/cgi-bin/kxmapgen [--data FILE]
//               [--first-target FILE] [...]
//
// route asks routed for trips between the data's towns by name, or with
// --trips positions between the positions of random graph nodes (a data set
// without named towns); search asks searchd, broker asks for a ticket at the
// broker's port and routes through the back-end it names (with --secret the
// ticket's signature is checked too), key posts forms of map texts to the
// map key service and image asks the map image service for maps around the
// data's towns (or a grid of places without --data; --first-target writes
// the first map's "PATH?QUERY" to a file, for measuring one image process
// apart); --pid then names the web server. --slow holds N slow connections
// (slow_connections.h) to the server's port from 127.0.0.2 up during the
// run, and prints how many were held and how many the server closed. Exit
// code 0 when every answer was
// correct, 1 otherwise, 2 on a usage error.
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "servers/daemon/ticket_key.h"
#include "servers/load_client/book_client.h"
#include "servers/load_client/image_load.h"
#include "servers/load_client/key_load.h"
#include "servers/load_client/load_report.h"
#include "servers/load_client/load_requests.h"
#include "servers/load_client/slow_connections.h"
#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"

namespace {

using namespace hodomex;

struct Options {
    std::string kind, data, secret, name, url, firstTarget, host = "127.0.0.1", trips = "towns";
    int port = 0, clients = 200, requests = 100, timeout = 30, slow = 0;
    double seconds = 10;
    pid_t pid = 0;
};

const char kUsage[] =
    "usage: load_client --kind route|search|broker --port N --data FILE [--host ADDR]\n"
    "       [--clients N] [--seconds S] [--requests N] [--timeout S] [--secret FILE]\n"
    "       [--pid PID] [--name TITLE] [--slow N] [--trips towns|positions]\n"
    "       load_client --kind key --url http://HOST:PORT/kxmapgend [...]\n"
    "       load_client --kind image --url http://HOST:PORT/cgi-bin/kxmapgen [--data FILE]\n"
    "       [--first-target FILE] [...]\n";

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--kind") options.kind = value;
        else if (option == "--data") options.data = value;
        else if (option == "--trips") options.trips = value;
        else if (option == "--secret") options.secret = value;
        else if (option == "--name") options.name = value;
        else if (option == "--host") options.host = value;
        else if (option == "--url") options.url = value;
        else if (option == "--first-target") options.firstTarget = value;
        else if (option == "--port") options.port = atoi(value);
        else if (option == "--clients") options.clients = atoi(value);
        else if (option == "--requests") options.requests = atoi(value);
        else if (option == "--timeout") options.timeout = atoi(value);
        else if (option == "--slow") options.slow = atoi(value);
        else if (option == "--seconds") options.seconds = atof(value);
        else if (option == "--pid") options.pid = static_cast<pid_t>(atoi(value));
        else return false;
    }
    const bool counts = options.clients > 0 && options.requests > 0 && options.seconds > 0;
    if (options.kind == "key" || options.kind == "image") return counts && options.url.rfind("http://", 0) == 0;
    if (options.trips != "towns" && options.trips != "positions") return false;
    return (options.kind == "route" || options.kind == "search" || options.kind == "broker") && options.port > 0 &&
           options.port < 65536 && !options.data.empty() && counts;
}

// The centres of the image requests: the data's towns, or a grid of places
// without data.
std::vector<LatLng> MapCentres(const routing::RouteData& data, size_t count) {
    std::vector<LatLng> centres = TownCentres(data, count);
    for (size_t i = centres.size(); i < count; ++i) {
        centres.emplace_back(41.90 + 0.01 * static_cast<double>(i / 20), -85.70 + 0.01 * static_cast<double>(i % 20));
    }
    return centres;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    routing::RouteData data;
    const bool overHttp = options.kind == "key" || options.kind == "image";
    if ((!overHttp || !options.data.empty()) && !routing::LoadRouteData(options.data, &data, error)) {
        fprintf(stderr, "load_client: %s\n", error.c_str());
        return 2;
    }
    std::optional<TicketKey> key;
    if (!options.secret.empty()) {
        key = TicketKey::FromFile(options.secret, error);
        if (!key) {
            fprintf(stderr, "load_client: %s\n", error.c_str());
            return 2;
        }
    }

    ServerAddress address;
    address.host = options.host;
    address.port = static_cast<uint16_t>(options.port);
    address.throughBroker = options.kind == "broker";
    LoadOptions load;
    load.clients = options.clients;
    load.duration = std::chrono::milliseconds(static_cast<int64_t>(options.seconds * 1000));

    const size_t count = static_cast<size_t>(options.requests);
    std::vector<RouteRequest> trips;
    std::vector<SearchRequest> searches;
    std::vector<KeyRequest> keyForms;
    std::vector<ImageRequest> images;
    const TicketKey* ticketKey = key ? &*key : nullptr;
    const Asker<SearchRequest> askSearch = [&](const SearchRequest& request) {
        return AskSearch(request, address, options.timeout);
    };
    const Asker<RouteRequest> askRoute = [&](const RouteRequest& request) {
        return AskRoute(request, address, options.timeout, ticketKey);
    };
    const Asker<KeyRequest> askKeys = [&](const KeyRequest& request) {
        return AskKeys(request, options.url, options.timeout);
    };
    const Asker<ImageRequest> askImage = [&](const ImageRequest& request) {
        return AskImage(request, options.timeout);
    };
    const std::optional<int64_t> idleKb = options.pid > 0 ? PeakMemoryKb(options.pid) : std::nullopt;
    AnswerBook book;
    if (options.kind == "search") {
        searches = PoiSearches(data, count, 2.0f);
        book = LearnAnswers(searches, askSearch);
    } else if (options.kind == "key") {
        keyForms = MapKeyRequests(count, 8);
        book = LearnAnswers(keyForms, askKeys);
    } else if (options.kind == "image") {
        images = MapImageRequests(MapCentres(data, count), options.url);
        if (!options.firstTarget.empty() && !images.empty()) {
            if (FILE* out = fopen(options.firstTarget.c_str(), "w")) {
                fprintf(out, "%s\n", images.front().path.c_str());
                fclose(out);
            }
        }
        book = LearnAnswers(images, askImage);
    } else {
        trips = options.trips == "positions" ? PositionTrips(data, count) : TownTrips(data, count);
        book = LearnAnswers(trips, askRoute);
    }
    if (book.Size() == 0) {
        fprintf(stderr, "load_client: no request of %zu got an answer\n", count);
        return 1;
    }
    SlowConnections slow;
    const int held = options.slow > 0 ? slow.Start(static_cast<uint16_t>(options.port), options.slow) : 0;
    const LoadResult result = RunLoad(
        [&](int index) -> std::unique_ptr<LoadClient> {
            if (options.kind == "search") return MakeBookClient(index, searches, book, askSearch);
            if (options.kind == "key") return MakeBookClient(index, keyForms, book, askKeys);
            if (options.kind == "image") return MakeBookClient(index, images, book, askImage);
            return MakeBookClient(index, trips, book, askRoute);
        },
        load);

    char title[256];
    snprintf(title, sizeof title, "%s: %zu distinct requests of %zu, %.0f s",
             (options.name.empty() ? options.kind : options.name).c_str(), book.Size(), count, options.seconds);
    const int stillHeld = slow.Open();
    const SlowCounts slowCounts = slow.Stop();
    PrintLoadTable(stdout, title, result, idleKb, options.pid > 0 ? PeakMemoryKb(options.pid) : std::nullopt);
    if (options.slow > 0) {
        printf("slow connections: %d asked, %d held at the start, %d at the end; %lld closed by the server, %lld "
               "connects failed\n",
               options.slow, held, stillHeld, static_cast<long long>(slowCounts.closedByServer),
               static_cast<long long>(slowCounts.failedToOpen));
    }
    return result.AllCorrect() ? 0 : 1;
}

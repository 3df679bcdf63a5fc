// The program's server clients on the answers of a hostile server, over a
// live connection on 127.0.0.1: the route exchange (CZLTrek::Route through
// its ServerLink and SocketStream), the map database search (CKXDbSearch
// with one point or a point array), and a whole trip request whose route
// server is the hostile one, so that whatever the answer, planning, the
// narrative, the maps and the page are built from it.
//
// The broker's ticket answer is read too (but not followed).
//
// Input: one byte choosing the client, one byte choosing how many bytes each
// send of the server carries (1 to 16, or 0: all at once), then the bytes
// the server answers. The server closes its side after answering, so no
// exchange waits for a time-out.
//
// Besides not failing: a route that reads is written back in exactly the
// bytes its GetSize announces; a search that succeeds appends exactly the
// answer's places; a trip request writes its page behind one header; a
// ticket that reads is written back in the bytes its GetSize announces.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log.h"
#include "base/memory_stream.h"
#include "driver/process_state.h"
#include "driver/trip_application.h"
#include "fuzz/reply_server.h"
#include "fuzz/scratch_file.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "services/ckx_db_search.h"

namespace {

hodomex::fuzz::ReplyServer& Server() {
    static hodomex::fuzz::ReplyServer server;
    return server;
}

void PointAt(hodomex::ConfiguredProgram& config, const char* section) {
    config.SetString("ServerIPName", "127.0.0.1", section);
    config.SetInt("ServerPort", Server().Port(), section);
    config.SetInt("ClientTimeout", 5, section);
}

void FuzzRoute() {
    hodomex::ConfiguredProgram config;
    PointAt(config, "TREK_CLIENT");
    hodomex::ServerLink link(config);
    link.SetSectionName("TREK_CLIENT");
    if (link.Init() != 0) abort();
    hodomex::CZLTrek trek;
    trek.SetServerLink(&link);
    for (int i = 0; i < 2; ++i) trek.AddLocation(std::make_unique<hodomex::TrekLocation>());
    if (trek.Route() != 0) return;
    const std::string written = hodomex::Encode(trek);
    if (static_cast<int64_t>(written.size()) != trek.GetSize()) abort();
}

// The broker's answer alone: its ticket names the server to connect to,
// which the fuzzer must not reach out to, so only the ticket is read.
void FuzzBroker() {
    hodomex::ConfiguredProgram config;
    config.SetInt("UseBroker", 1, "TREK_CLIENT");
    config.SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
    config.SetInt("BrokerPort", Server().Port(), "TREK_CLIENT");
    config.SetInt("ClientTimeout", 5, "TREK_CLIENT");
    hodomex::ServerLink link(config);
    link.SetSectionName("TREK_CLIENT");
    if (link.Init() != 0) abort();
    if (link.LocateServer() != 0) return;
    const std::string written = hodomex::Encode(link.GetTicket());
    if (static_cast<int64_t>(written.size()) != link.GetTicket().GetSize()) abort();
}

void FuzzSearch(bool severalPoints) {
    hodomex::ConfiguredProgram config;
    PointAt(config, "MAPD_CLIENT");
    PointAt(config, "GEOCODE_CLIENT");
    hodomex::CKXDbSearch search;
    if (!search.Init(&config)) abort();
    search.AddPoints({hodomex::LatLng(39.7, -105.0)});
    if (severalPoints) search.AddPoints({hodomex::LatLng(39.8, -105.1), hodomex::LatLng(39.9, -105.2)});
    std::vector<std::unique_ptr<hodomex::Place>> found;
    const bool searched = search.Search(found);
    if (!searched && !found.empty()) abort();
    // A search that succeeded hands over every place of the answer.
    if (searched && search.Client().GetResultPlaces().Count() != 0) abort();
    for (const auto& place : found) {
        if (!place || place->flags != 1) abort();
    }
}

// A site in the scratch folder whose route server is the hostile one; the
// page shows every part of the trip. The trip request runs there.
const std::filesystem::path& Site() {
    static const std::filesystem::path site = [] {
        namespace fs = std::filesystem;
        const fs::path folder = hodomex::fuzzing::ScratchFolder();
        fs::create_directories(folder / "pages");
        std::ofstream(folder / "kxhodomex.ini")
            << "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\nMapGenPath = /map\n"
               "[TRIPMAPS]\nBestFitWidth = 400\nBestFitHeight = 300\nPlaceWidth = 100\nPlaceHeight = 100\n"
               "[URL_REGISTER]\nMaxUrlLength = 100000\n"
               "[TREK_CLIENT]\nServerIPName = 127.0.0.1\nClientTimeout = 5\nServerPort = "
            << Server().Port() << "\n";
        std::ofstream(folder / "pages" / "trip.html")
            << "<!$GEO_IF results>\n$GEO_TOTAL_DISTANCE $GEO_TOTAL_TIME [$GEO_OVERVIEW_MAP_URL]\n"
               "<!$GEO_LOOP trip_directions>\n$GEO_MANEUVER_NUMBER $GEO_MANEUVER_NARRATIVE $GEO_MANEUVER_DISTANCE\n"
               "<!$GEO_LOOP END trip_directions>\n<!$GEO_IF END>\n"
               "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n"
               "<!$GEO_OUTPUT origin_city_list>\n<!$GEO_OUTPUT dest_street_list>\n<!$GEO_OUTPUT messages>\n"
               "<!$GEO_OUTPUT hidden>\nend\n";
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING",
               "link=trip&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_ORIGIN=1+Main+St&"
               "CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&ADDR_DESTINATION=2+Elm+St&results_display_mode=TURNS",
               1);
        return folder;
    }();
    return site;
}

// The program looks for its configuration in the working directory, which
// the fuzzer's own paths are relative to: it moves there for the request only.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

void FuzzTripRequest() {
    const InFolder inSite(Site());
    char* page = nullptr;
    size_t length = 0;
    FILE* capture = open_memstream(&page, &length);
    if (!capture) abort();
    FILE* const saved = stdout;
    stdout = capture;
    {
        hodomex::TripApplication application;
        application.Run();
    }
    fflush(stdout);
    stdout = saved;
    fclose(capture);
    const std::string output(page, length);
    free(page);
    hodomex::ResetProcessState();
    hodomex::SetLogFile(hodomex::LogKind::Error, "");
    const std::string header = "Content-type: text/html\n\n";
    if (output.compare(0, header.size(), header) != 0) abort();
    if (output.find("end\n") == std::string::npos) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    hodomex::SetLogFile(hodomex::LogKind::Error, "");  // failed reads log by design
    const size_t piece = data[1] % 17;
    Server().SetReply(std::string(reinterpret_cast<const char*>(data) + 2, size - 2), piece);
    switch (data[0] % 5) {
        case 0: FuzzRoute(); break;
        case 1: FuzzSearch(false); break;
        case 2: FuzzSearch(true); break;
        case 3: FuzzTripRequest(); break;
        default: FuzzBroker(); break;
    }
    return 0;
}

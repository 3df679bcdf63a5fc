// The demo site on the benchmark's recorded-answer servers
// (bench_stub_servers): the servers on ports the kernel hands out, the
// program's INI file pointed straight at them, and a mixed sequence of the
// site's requests (entry forms and trip pages in every language, downloads,
// display modes, stops, POIs at the ends, ends that need input, missing and
// hostile page names, cut, oversized and exhausted bodies, markup in
// values). The responder test and
// the responder memory benchmark share them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hodomex_demo_site {

struct Request {
    std::string name;
    std::map<std::string, std::string> environment;
    std::string body;
};

inline Request Get(std::string query) {
    return {query.substr(0, 80), {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}}, ""};
}

inline Request Post(std::string body, std::string contentLength) {
    return {"POST " + body.substr(0, 60) + " (" + contentLength + ")",
            {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", contentLength}},
            body};
}

inline const std::string kTrip =
    "link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_DESTINATION=2+Elm+St"
    "&CITY_DESTINATION=Boulder&STATE_DESTINATION=CO";

inline std::vector<Request> MixedRequests() {
    std::vector<Request> requests = {
        Get(""),
        Get("link=hodomex&linktype=ROUTE"),
        Get(kTrip),
        Get(kTrip + "&MPOICAT2=1&MPOICAT3=1"),
        Get(kTrip + "&MPOICAT1=1&POIRad=2&POIRadUnits=km&results_display_mode=2"),
        Get(kTrip + "&results_display_mode=0&route_type=1&avoid_toll_roads=1&avoid_ferry=1"),
        Get(kTrip + "&export=gpx"),
        Get(kTrip + "&export=geojson"),
        Get(kTrip + "&export=kml"),
        Get(kTrip + "&OPC=Fuel&DPC=Lodging"),
        Get(kTrip + "&STOP1_CITY=Golden&STOP1_STATE=CO&STOP2_ZIP=80401"),
        Get("link=trip&OPL=397392_-1049903%2CShell%2C1+Main+St%2CDENVER%2CCO&CITY_DESTINATION=Boulder"
            "&STATE_DESTINATION=CO"),
        Get("link=trip&CITY_ORIGIN=Denver&CITY_DESTINATION=Boulder"),
        Get("link=trip&CITY_ORIGIN=Denver&STATE_ORIGIN=CO"),
        Get("link=trip&linktype=show&CITY_ORIGIN=%3Cscript%3Ealert(1)%3C%2Fscript%3E&STATE_ORIGIN=%24GEO_PGM_PATH"),
        Get("link=nosuchpage"),
        Get("link=..%2F..%2Fetc%2Fpasswd"),
        Get("link=%3Cb%3Eno%26page"),
        Get("link=" + std::string(5000, 'x')),
        Get("link=hodomex%00.txt&CITY_ORIGIN=a%00b"),
        Get("link=inc_results&linktype=show"),
        Post(kTrip + "&MPOICAT2=1", std::to_string(kTrip.size() + 10)),
        Post(kTrip, "9"),
        Post(std::string(20000, 'a') + "&link=trip", "20010"),
        Post("link=trip\nCITY_ORIGIN=Denver", "40"),
        Post("", "-5"),
        // Read to its end: the next body must still be read whole.
        Post("link=trip&CITY_ORIGIN=Denver", "100"),
    };
    for (const char* language : {"FRFR", "DEDE", "ESES", "ITIT", "GBEN", "XX"}) {
        requests.push_back(Get(std::string("LangOpt=") + language));
        requests.push_back(Get(kTrip + "&MPOICAT2=1&LangOpt=" + language));
    }
    std::string manyFields = "link=trip";
    for (int i = 0; i < 1000; ++i) manyFields += "&F" + std::to_string(i) + "=" + std::to_string(i);
    requests.push_back(Get(manyFields));
    return requests;
}

// The three recorded-answer servers (the program at `program`) on ports the
// kernel handed out.
class StubServers {
public:
    explicit StubServers(const std::string& program) {
        int held[3];
        for (int i = 0; i < 3; ++i) {
            held[i] = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            bind(held[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
            getsockname(held[i], reinterpret_cast<sockaddr*>(&address), &length);
            ports_[i] = ntohs(address.sin_port);
        }
        for (const int fd : held) close(fd);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string route = std::to_string(ports_[0]), search = std::to_string(ports_[1]),
                              keys = std::to_string(ports_[2]);
            execl(program.c_str(), program.c_str(), route.c_str(), search.c_str(), keys.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~StubServers() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Whether all three accept connections, waiting up to five seconds.
    bool Ready() const {
        for (int attempt = 0; attempt < 100; ++attempt) {
            int accepting = 0;
            for (const int port : ports_) {
                const int fd = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(static_cast<uint16_t>(port));
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ++accepting;
                close(fd);
            }
            if (accepting == 3) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int Port(int i) const { return ports_[i]; }

private:
    int ports_[3] = {};
    pid_t pid_ = -1;
};

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}


// The demo site's INI file (SITE_DIR/kxhodomex.ini.in) for pages from
// `siteDir` and logs under `runDir`/log, its servers reached directly rather
// than through a broker.
inline std::string StubSiteIni(const std::string& siteDir, const std::string& runDir, const StubServers& stubs) {
    std::ifstream in(siteDir + "/kxhodomex.ini.in");
    std::stringstream text;
    text << in.rdbuf();
    std::string ini = text.str();
    ini = Replaced(ini, "@SITE_DIR@", siteDir);
    ini = Replaced(ini, "@RUN_DIR@", runDir);
    ini = Replaced(ini, "@ROUTE_BROKER_PORT@", std::to_string(stubs.Port(0)));
    ini = Replaced(ini, "@SEARCH_BROKER_PORT@", std::to_string(stubs.Port(1)));
    ini = Replaced(ini, "@PORT@", std::to_string(stubs.Port(2)));
    ini = Replaced(ini, "@DEFAULT_COUNTRY@", "US");
    ini = Replaced(ini, "UseBroker = 1", "UseBroker = 0");
    ini = Replaced(ini, "BrokerIPName", "ServerIPName");
    ini = Replaced(ini, "BrokerPort = ", "ServerPort = ");
    // Most maps are exchanged for keys at the key service, which numbers
    // its keys by their place in the exchange.
    ini = Replaced(ini, "MaxUrlLength = 1500", "MaxUrlLength = 300");
    return ini;
}

}  // namespace hodomex_demo_site

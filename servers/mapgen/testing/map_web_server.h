// Test helper: lighttpd on a free loopback port serving the two map server
// programs at /kxmapgend and /kxmapgen from a scratch folder, with a
// kxmapgen.ini beside them, as the demo serves them: as CGIs, or with
// HODOMEX_TEST_MODE=fastcgi as FastCGI responders that lighttpd starts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {

struct HttpReply {
    int status = 0;  // 0: no HTTP answer
    std::string body;
};

// A browser's GET of `target` ("/path?query") from the loopback server.
HttpReply HttpGet(int port, const std::string& target);

class MapWebServer {
public:
    // `ini` is the text of kxmapgen.ini, in which "@FOLDER@" stands for the
    // server's scratch folder. Null with the reason on failure.
    static std::unique_ptr<MapWebServer> Start(const std::string& ini, std::string& reason);
    ~MapWebServer();

    int Port() const { return port_; }
    const std::filesystem::path& Folder() const { return scratch_.Path(); }

private:
    MapWebServer() = default;
    ScratchDir scratch_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace hodomex

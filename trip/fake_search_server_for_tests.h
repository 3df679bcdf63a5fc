// FakeSearchServer: a search server for tests on 127.0.0.1. Each exchange
// it reads the request header, the ticket, the Trovanel search record and,
// for a search with an extra record, the array of search points; it keeps
// them and answers a Response listing `places` inns, "Inn 1", "Inn 2", ...,
// 0.01 degree apart northward from 39.8, -105.0.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "protocol/lat_lng_array.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/search_client.h"
#include "protocol/ticket.h"
#include "protocol/trovanel.h"

namespace hodomex {

class FakeSearchServer {
public:
    struct Received {
        Request request;
        Trovanel search;
        CZLLatLngArray points;
    };

    explicit FakeSearchServer(int places, double latitude = 39.8, double longitude = -105.0)
        : server_([this](SocketStream& peer) { Serve(peer); }) {
        for (int i = 0; i < places; ++i) {
            auto place = std::make_unique<Place>();
            place->name = "Inn " + std::to_string(i + 1);
            place->position = LatLng(latitude + 0.01 * i, longitude);
            answer_.places.Append(std::move(place));
        }
    }

    // The search service's settings: this server in MAPD_CLIENT and a
    // geocoding server that is never contacted.
    void Configure(ConfiguredProgram& config) const {
        config.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
        config.SetInt("ServerPort", Port(), "MAPD_CLIENT");
        config.SetString("ServerIPName", "127.0.0.1", "GEOCODE_CLIENT");
        config.SetInt("ServerPort", LoopbackServer::ClosedPort(), "GEOCODE_CLIENT");
    }

    uint16_t Port() const { return server_.Port(); }
    int Accepted() const { return server_.Accepted(); }
    std::vector<Received> Exchanges() {
        std::lock_guard lock(mutex_);
        return exchanges_;
    }

private:
    void Serve(SocketStream& peer) {
        Received got;
        Ticket ticket;
        int failed = got.request.LoadMe(peer) || ticket.LoadMe(peer) || got.search.LoadMe(peer);
        if (!failed && (got.request.GetParameter() & SearchClient::kExtraRecordBit)) failed = got.points.LoadMe(peer);
        {
            // Recorded before answering: the client may look as soon as the
            // answer arrives.
            std::lock_guard lock(mutex_);
            exchanges_.push_back(got);
        }
        if (!failed) answer_.SaveMe(peer);
    }

    Response answer_;
    std::mutex mutex_;
    std::vector<Received> exchanges_;
    LoopbackServer server_;  // last: its thread stops before the rest goes
};

}  // namespace hodomex

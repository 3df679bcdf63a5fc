// SearchClient: the base of the place search services. It is itself the
// Trovanel search record and sends itself to the search server:
//
//   Request (code, parameter) + Ticket + this Trovanel
//   [+ the extra record, when the parameter has bit 0x100]
//   -> one Response, whose places are the search result
//
// Request codes with bit 4 or 16 go over the second connection, all others
// over the primary one.
#pragma once

#include <cstdint>
#include <memory>

#include "base/configured_program.h"
#include "base/text_string.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/server_link.h"
#include "protocol/trovanel.h"

namespace hodomex {

class SearchClient : public Trovanel {
public:
    static constexpr int32_t kSearchRequestCode = 10;
    static constexpr int32_t kExtraRecordBit = 0x100;

    SearchClient() = default;
    SearchClient(const SearchClient&) = delete;
    SearchClient& operator=(const SearchClient&) = delete;

    // Its own configuration (the services start it under their own names).
    ConfiguredProgram& GetConfiguration() { return configuration_; }

    // Replaces the primary connection; the new one is not owned.
    void SetServerLink(ServerLink* link);
    // Replaces the primary connection with one the client owns.
    void SetOwnedServerLink(std::unique_ptr<ServerLink> link);
    ServerLink* GetServerLink() const { return primary_; }
    void SetSecondServerLink(ServerLink* link);
    void SetOwnedSecondServerLink(std::unique_ptr<ServerLink> link);
    ServerLink* GetSecondServerLink() const { return second_; }

    // Kept and passed on to both connections.
    void SetClientId(const String& clientId);

    // One exchange. Answers 0, or 1 when the server could not be reached,
    // the answer could not be read or its return code is not 0 (then the
    // code's text is the result text and goes to the debug log). An answer
    // with its position-changed flag moves the map centre and zoom level.
    int SendRequest(int32_t code, int32_t parameter);

    PlaceList& GetResultPlaces() { return response_.places; }
    const Response& GetResponse() const { return response_; }
    const String& GetResultText() const { return resultText_; }

private:
    ConfiguredProgram configuration_;
    std::unique_ptr<ServerLink> ownedPrimary_;
    std::unique_ptr<ServerLink> ownedSecond_;
    ServerLink* primary_ = nullptr;
    ServerLink* second_ = nullptr;
    String clientId_;
    Request request_;
    Response response_;
    String resultText_;
};

}  // namespace hodomex

#include "protocol/search_client.h"

#include "base/log.h"
#include "base/memory_stream.h"
#include "protocol/return_code_text.h"

namespace hodomex {

void SearchClient::SetServerLink(ServerLink* link) {
    primary_ = link;
    // Destroys a previously owned link, so the link passed in must not be that same one.
    ownedPrimary_.reset();
    if (primary_) primary_->SetClientId(clientId_);
}

void SearchClient::SetOwnedServerLink(std::unique_ptr<ServerLink> link) {
    ServerLink* raw = link.get();
    // Has to come before the ownership is stored, because SetServerLink clears ownedPrimary_ and
    // would destroy the new link.
    SetServerLink(raw);
    ownedPrimary_ = std::move(link);
}

void SearchClient::SetSecondServerLink(ServerLink* link) {
    second_ = link;
    ownedSecond_.reset();
    if (second_) second_->SetClientId(clientId_);
}

void SearchClient::SetOwnedSecondServerLink(std::unique_ptr<ServerLink> link) {
    ServerLink* raw = link.get();
    SetSecondServerLink(raw);
    ownedSecond_ = std::move(link);
}

void SearchClient::SetClientId(const String& clientId) {
    clientId_ = clientId;
    if (primary_) primary_->SetClientId(clientId_);
    if (second_) second_->SetClientId(clientId_);
}

int SearchClient::SendRequest(int32_t code, int32_t parameter) {
    response_.Reset();
    request_.Reset();
    request_.SetCode(code, parameter);

    ServerLink* link = (code & 0x4) || (code & 0x10) ? second_ : primary_;
    if (!link) return 1;
    // The search record, and the extra record when asked for, kept as bytes
    // so that a second attempt (ServerLink::Exchange) sends them again. A
    // spatial search only reads the server's data: sent again while the
    // first server may still work on it, it changes nothing.
    MemoryStream records;
    Trovanel::SaveMe(records);
    if ((parameter & kExtraRecordBit) && GetExtraRecord()) GetExtraRecord()->SaveMe(records);
    records.Flush();
    if (link->Exchange(request_, records.Sent(), [this](SocketStream& stream) {
            response_.Reset();
            return response_.LoadMe(stream);
        })) {
        return 1;
    }

    int result = 0;
    if (response_.returnCode != 0) {
        resultText_ = ReturnCodeText(response_.returnCode);
        LogPrintf(DebugLog(), "%s", resultText_.c_str());
        result = 1;
    } else {
        resultText_ = String();
    }
    if (response_.positionChanged == 1) {
        mapCentre = response_.position;
        zoomLevel = response_.zoomLevel;
    }
    return result;
}

}  // namespace hodomex

/*
 * Runs one exchange at a time with a search server over one of two links. The raw pointers are the
 * ones used for work; the owning pointers only keep a link alive and are empty when the caller
 * owns it. Each new link is given the kept client id, so ids and links can be set in either order.
 */
#include "protocol/search_client.h"

#include "base/log.h"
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
    // Cleared first, so a failed exchange does not leave the places of the previous answer behind.
    response_.Reset();
    request_.Reset();
    request_.SetCode(code, parameter);

    // 10 is binary 01010 and has neither bit, so it goes to the primary link; 90 contains 16 and
    // goes to the second.
    ServerLink* link = (code & 0x4) || (code & 0x10) ? second_ : primary_;
    if (!link) return 1;
    SocketStream* stream = nullptr;
    int failed = 0;
    {
        // Header, ticket and records leave in as few sends as the output
        // buffer allows.
        ScopedBuffering fewSends(link->GetStream());
        stream = link->OpenExchange(request_, true);
        if (!stream) return 1;
        // The qualified call sends the Trovanel record even if a derived class overrides SaveMe.
        failed = Trovanel::SaveMe(*stream);
        if (!failed && (parameter & kExtraRecordBit) && GetExtraRecord()) failed = GetExtraRecord()->SaveMe(*stream);
    }
    if (!failed) failed = response_.LoadMe(*stream);
    stream->CloseStream();
    if (failed) return 1;

    int result = 0;
    if (response_.returnCode != 0) {
        resultText_ = ReturnCodeText(response_.returnCode);
        LogPrintf(DebugLog(), "%s", resultText_.c_str());
        result = 1;
    } else {
        resultText_ = String();
    }
    // Independent of the return code: a failed search can still move the map.
    if (response_.positionChanged == 1) {
        mapCentre = response_.position;
        zoomLevel = response_.zoomLevel;
    }
    return result;
}

}  // namespace hodomex

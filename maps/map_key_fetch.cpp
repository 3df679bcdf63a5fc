// Fetching map URLs and link keys: the texts of the requests that want them
// go to the key client in one batch, and the results come back in the same
// order, a map result before the link result of the same request.
//
//   map URL   MakeMapUrl("KXMapKey:" KEY), or of the text itself when direct
//   link key  "BorvelUrlKey:" KEY, or the link text itself when direct
#include <utility>
#include <vector>

#include "maps/map_key_client.h"
#include "maps/map_request.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"

namespace hodomex {

namespace {

void FetchKeys(const std::vector<CKXMapRequest*>& requests) {
    CKXMapKeyClient& client = GetMapKeyClient();
    client.Configure(GetMapUrlSettings());
    client.Reset();
    for (CKXMapRequest* request : requests) {
        if (request->wantMap) {
            String text = request->BuildMapRequest();
            request->OnRequestBuilt(text);
            client.AddRequest(std::move(text));
        }
        if (request->wantLink) client.AddRequest(request->BuildLinkRequest());
    }

    client.RunExchange();

    int result = 0;
    for (CKXMapRequest* request : requests) {
        if (request->wantMap) {
            String keyText = client.IsKey(result) ? "KXMapKey:" + client.ResultAt(result) : client.ResultAt(result);
            ++result;
            request->MakeMapUrl(keyText);
            request->mapUrl = std::move(keyText);
        }
        if (request->wantLink) {
            request->linkKey =
                client.IsKey(result) ? "BorvelUrlKey:" + client.ResultAt(result) : client.ResultAt(result);
            ++result;
        }
    }
}

}  // namespace

bool CKXMapRequest::FetchMapKeys() {
    if (!wantMap && !wantLink) return false;
    FetchKeys({this});
    return true;
}

void CKXMapRequest::FetchAllMapKeys() {
    FetchKeys(LiveMapRequests());
}

}  // namespace hodomex

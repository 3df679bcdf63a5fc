// The process-wide registry of live map requests, in creation order. Every
// CKXMapRequest adds itself on construction and removes itself on
// destruction, so that all maps of a page can fetch their keys in one
// exchange. One request per process on one thread: no locking.
#pragma once

#include <vector>

namespace hodomex {

class CKXMapRequest;

const std::vector<CKXMapRequest*>& LiveMapRequests();

// Used by CKXMapRequest only.
void RegisterMapRequest(CKXMapRequest* request);
void UnregisterMapRequest(CKXMapRequest* request);

// Forgets every entry; a long-lived process calls this between requests.
// Requests destroyed afterwards find nothing to remove.
void ResetMapRequestRegistry();

}  // namespace hodomex

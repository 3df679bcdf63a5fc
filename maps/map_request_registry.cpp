#include "maps/map_request_registry.h"

#include <algorithm>

namespace hodomex {

namespace {

// A trip page has a few dozen maps (one per maneuver); longer routes regrow.
constexpr size_t kInitialRoom = 64;

std::vector<CKXMapRequest*>& Registry() {
    static std::vector<CKXMapRequest*> registry = [] {
        std::vector<CKXMapRequest*> list;
        list.reserve(kInitialRoom);
        return list;
    }();
    return registry;
}

}  // namespace

const std::vector<CKXMapRequest*>& LiveMapRequests() { return Registry(); }

void RegisterMapRequest(CKXMapRequest* request) { Registry().push_back(request); }

void UnregisterMapRequest(CKXMapRequest* request) {
    auto& registry = Registry();
    const auto at = std::find(registry.begin(), registry.end(), request);
    if (at != registry.end()) registry.erase(at);
}

void ResetMapRequestRegistry() { Registry().clear(); }

}  // namespace hodomex

#include "services/ckx_search.h"

#include <memory>

#include "services/search_error.h"

namespace hodomex {

namespace {

std::unique_ptr<ServerLink> InitializedLink(ConfiguredProgram& config, const char* section,
                                            const ConnectionSettings& settings, const char* failure) {
    StoreConnectionSettings(config, section, settings);
    auto link = std::make_unique<ServerLink>(config);
    link->SetSectionName(section);
    if (link->Init()) throw search_error(failure);
    link->SetReceiveTimeout(CKXSearch::kReceiveTimeoutSeconds);
    return link;
}

}  // namespace

void CKXSearch::Init(const ConnectionSettings& mapd, const ConnectionSettings& geocode) {
    ConfiguredProgram& config = GetConfiguration();
    StartServiceConfiguration(config, "CKXSearch");
    SetOwnedServerLink(InitializedLink(config, "MAPD_CLIENT", mapd, "theConnection didn't init"));
    SetOwnedSecondServerLink(
        InitializedLink(config, "GEOCODE_CLIENT", geocode, "theGeocodeConnection didn't init"));
}

}  // namespace hodomex

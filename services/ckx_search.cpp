#include "services/ckx_search.h"

#include <memory>

#include "services/search_error.h"

namespace hodomex {

namespace {

constexpr const char* kMapdSection = "MAPD_CLIENT";
constexpr const char* kGeocodeSection = "GEOCODE_CLIENT";

// Stores the settings and reads them as the connection will, logging what
// is missing. The link that reads them lives on the stack: its buffers are
// never touched, only its settings.
void CheckLinkSettings(ConfiguredProgram& config, const char* section, const ConnectionSettings& settings,
                       const char* failure) {
    StoreConnectionSettings(config, section, settings);
    ServerLink probe(config);
    probe.SetSectionName(section);
    if (probe.Init()) throw search_error(failure);
}

// The settings were checked by Init and have not changed since, so Init
// logs nothing here and succeeds.
std::unique_ptr<ServerLink> MadeLink(const ConfiguredProgram& config, const char* section) {
    auto link = std::make_unique<ServerLink>(config);
    link->SetSectionName(section);
    link->Init();
    link->SetReceiveTimeout(CKXSearch::kReceiveTimeoutSeconds);
    return link;
}

}  // namespace

void CKXSearch::Init(const ConnectionSettings& mapd, const ConnectionSettings& geocode) {
    settingsChecked_ = false;
    SetServerLink(nullptr);
    SetSecondServerLink(nullptr);
    ConfiguredProgram& config = GetConfiguration();
    StartServiceConfiguration(config, "CKXSearch");
    CheckLinkSettings(config, kMapdSection, mapd, "theConnection didn't init");
    CheckLinkSettings(config, kGeocodeSection, geocode, "theGeocodeConnection didn't init");
    settingsChecked_ = true;
}

void CKXSearch::Connect() {
    if (!settingsChecked_ || GetServerLink()) return;
    SetOwnedServerLink(MadeLink(GetConfiguration(), kMapdSection));
    SetOwnedSecondServerLink(MadeLink(GetConfiguration(), kGeocodeSection));
}

ServerLink* CKXSearch::Connection() {
    Connect();
    return GetServerLink();
}

ServerLink* CKXSearch::GeocodeConnection() {
    Connect();
    return GetSecondServerLink();
}

int CKXSearch::SendRequest(int32_t code, int32_t parameter) {
    Connect();
    return SearchClient::SendRequest(code, parameter);
}

}  // namespace hodomex

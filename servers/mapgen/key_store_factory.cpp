// OpenKeyStore: the backend that the settings name.
#include "base/configured_program.h"
#include "base/log.h"
#include "base/text_string.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/mapgen_settings.h"
#include "servers/mapgen/postgres_key_store.h"
#include "servers/mapgen/sqlite_key_store.h"

namespace hodomex {

// Backend names match in any case. An unknown name gives null rather than falling back to SQLite,
// so a misspelt setting shows up as a failure.
std::unique_ptr<KeyStore> OpenKeyStore(const ConfiguredProgram& config) {
    const MapgenSettings settings = ReadMapgenSettings(config);
    if (EqualsIgnoreCase(settings.keyStore, "sqlite")) return SqliteKeyStore::Open(settings.keyDatabase);
    if (EqualsIgnoreCase(settings.keyStore, "postgresql")) {
        // libpq takes an empty connection string as a request for its defaults, so without this
        // check the program could try a server that nobody configured.
        if (settings.postgresConnection.empty()) {
            LogError("map key store: PostgresConnection is not set");
            return nullptr;
        }
        return PostgresKeyStore::Open(settings.postgresConnection);
    }
    LogError("map key store: unknown KeyStore '%s'", settings.keyStore.c_str());
    return nullptr;
}

}  // namespace hodomex

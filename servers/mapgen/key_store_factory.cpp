// OpenKeyStore: the backend that the settings name.
#include <ctime>

#include "base/configured_program.h"
#include "base/log.h"
#include "base/text_string.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/mapgen_settings.h"
#include "servers/mapgen/postgres_key_store.h"
#include "servers/mapgen/sqlite_key_store.h"

namespace hodomex {

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

KeyStoreLimits KeyStoreLimitsOf(const MapgenSettings& settings) {
    // The settings are widened to 64 bits before the shift and the products, since a size of 2048
    // MiB would already pass the range of a 32-bit int. The values 1024, 30 and 24 give 1073741824
    // bytes, 2592000 seconds and 86400 seconds.
    KeyStoreLimits limits;
    limits.maxBytes = int64_t{settings.keyStoreMiB} << 20;
    limits.lifetimeSeconds = int64_t{settings.keyLifetimeDays} * 24 * 3600;
    limits.minLifetimeSeconds = int64_t{settings.keyMinLifetimeHours} * 3600;
    return limits;
}

std::unique_ptr<KeyStore> OpenKeyStore(const ConfiguredProgram& config) {
    const MapgenSettings settings = ReadMapgenSettings(config);
    const KeyStoreLimits limits = KeyStoreLimitsOf(settings);
    if (EqualsIgnoreCase(settings.keyStore, "sqlite")) return SqliteKeyStore::Open(settings.keyDatabase, limits);
    if (EqualsIgnoreCase(settings.keyStore, "postgresql")) {
        // Checked here because libpq accepts an empty connection string and fills in its own
        // defaults.
        if (settings.postgresConnection.empty()) {
            LogError("map key store: PostgresConnection is not set");
            return nullptr;
        }
        return PostgresKeyStore::Open(settings.postgresConnection, limits);
    }
    // A misspelt name gives no store instead of falling back to SQLite; AnswerKeyRequest then
    // answers 503 to valid requests.
    LogError("map key store: unknown KeyStore '%s'", settings.keyStore.c_str());
    return nullptr;
}

}  // namespace hodomex

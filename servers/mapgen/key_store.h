// Where the key service keeps map texts and the image service finds them
// again. Two backends: an embedded SQLite file (the default) and a
// PostgreSQL server that several image servers share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hodomex {

class ConfiguredProgram;

enum class LookupStatus { Found, Unknown, Failed };

struct LookupResult {
    LookupStatus status = LookupStatus::Failed;
    std::string text;
};

enum class StoreStatus { Stored, Full, Failed };

struct StoreResult {
    StoreStatus status = StoreStatus::Failed;
    std::vector<std::string> keys;  // when stored, one per text in order
};

// How long keys live and how much the texts may take. A key lives
// `lifetimeSeconds` from the last time its text was stored. Past `maxBytes`
// of texts the oldest keys are pushed out (expired ones are the oldest), but
// never one younger than `minLifetimeSeconds`: when those alone fill the
// store, a batch that adds a text is refused.
struct KeyStoreLimits {
    int64_t maxBytes = int64_t{1024} << 20;
    int64_t lifetimeSeconds = int64_t{30} * 24 * 3600;
    int64_t minLifetimeSeconds = int64_t{24} * 3600;
};

// Seconds since 1970; tests set the store's clock.
using KeyStoreClock = std::function<int64_t()>;
int64_t SystemSeconds();

class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Stores every text under its content key in one transaction, or none;
    // the keys come in the same order. Full when the texts would pass the
    // size cap; Failed when the store failed (logged).
    virtual StoreResult StoreAll(const std::vector<std::string>& texts) = 0;

    // The text stored under a well-formed key; an expired key is unknown.
    virtual LookupResult Find(const std::string& key) = 0;
};

// The limits that the settings of section MAPGEN give: KeyLifetime (days),
// KeyMinLifetime (hours) and KeyStoreSize (MiB).
struct MapgenSettings;
KeyStoreLimits KeyStoreLimitsOf(const MapgenSettings& settings);

// The store named by the settings of section MAPGEN: KeyStore ("sqlite",
// the default, or "postgresql"), KeyDatabase (the SQLite file) and
// PostgresConnection (libpq connection keywords; no password here, libpq
// reads it from its password file). Null when it cannot be opened (logged).
std::unique_ptr<KeyStore> OpenKeyStore(const ConfiguredProgram& settings);

}  // namespace hodomex

// Where the key service keeps map texts and the image service finds them
// again. Two backends: an embedded SQLite file (the default) and a
// PostgreSQL server that several image servers share.
#pragma once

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

class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Stores every text under its content key in one transaction and answers
    // the keys in the same order; empty when the store failed (logged).
    virtual std::vector<std::string> StoreAll(const std::vector<std::string>& texts) = 0;

    // The text stored under a well-formed key.
    virtual LookupResult Find(const std::string& key) = 0;
};

// The store named by the settings of section MAPGEN: KeyStore ("sqlite",
// the default, or "postgresql"), KeyDatabase (the SQLite file) and
// PostgresConnection (libpq connection keywords; no password here, libpq
// reads it from its password file). Null when it cannot be opened (logged).
std::unique_ptr<KeyStore> OpenKeyStore(const ConfiguredProgram& settings);

}  // namespace hodomex

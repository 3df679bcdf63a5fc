// The shared key store: a table on a PostgreSQL server, for several image
// servers on several machines. Every statement is parameterised; the
// connection keywords come from the settings, never from a request.
#pragma once

#include <memory>
#include <string>

#include "servers/mapgen/key_store.h"
#include "servers/mapgen/libpq_loader.h"

namespace hodomex {

class PostgresKeyStore : public KeyStore {
public:
    // Null when libpq cannot be loaded, the server cannot be reached or the
    // table not made (logged).
    static std::unique_ptr<PostgresKeyStore> Open(const std::string& connection);

    std::vector<std::string> StoreAll(const std::vector<std::string>& texts) override;
    LookupResult Find(const std::string& key) override;

private:
    PostgresKeyStore(const LibPq& pq, PGconn* connection) : pq_(pq), connection_(connection, pq.finish) {}
    bool Execute(const char* sql);
    bool StoreOne(const std::string& key, const std::string& text);

    const LibPq& pq_;
    std::unique_ptr<PGconn, decltype(&::PQfinish)> connection_;
};

}  // namespace hodomex

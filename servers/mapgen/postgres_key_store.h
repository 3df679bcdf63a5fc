// The shared key store: a table on a PostgreSQL server, for several image
// servers on several machines. Every statement is parameterised; the
// connection keywords come from the settings, never from a request.
#pragma once

#include <memory>
#include <string>

#include "servers/mapgen/batch_key_store.h"
#include "servers/mapgen/libpq_loader.h"

namespace hodomex {

class PostgresKeyStore : public BatchKeyStore {
public:
    // Null when libpq cannot be loaded, the server cannot be reached or the
    // table not made (logged).
    static std::unique_ptr<PostgresKeyStore> Open(const std::string& connection, const KeyStoreLimits& limits = {},
                                                  KeyStoreClock clock = nullptr);

    LookupResult Find(const std::string& key) override;

private:
    PostgresKeyStore(const LibPq& pq, PGconn* connection, const KeyStoreLimits& limits, KeyStoreClock clock)
        : BatchKeyStore(limits, std::move(clock)), pq_(pq), connection_(connection, pq.finish) {}
    bool Execute(const char* sql);
    bool MakeTables();
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    InsertOutcome InsertOrRefresh(const std::string& key, const std::string& text, int64_t now) override;
    bool ReadTotal(int64_t& bytes) override;
    bool WriteTotal(int64_t bytes) override;
    bool OldestKeys(int64_t before, int limit, std::vector<StoredKey>& keys) override;
    bool DeleteKey(const std::string& key) override;

    const LibPq& pq_;
    std::unique_ptr<PGconn, decltype(&::PQfinish)> connection_;
};

}  // namespace hodomex

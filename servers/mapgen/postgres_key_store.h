// The shared key store: a table on a PostgreSQL server, for several image
// servers on several machines. Every statement is parameterised; the
// connection keywords come from the settings, never from a request.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "servers/mapgen/key_store.h"

namespace hodomex {

class PostgresKeyStore : public KeyStore {
public:
    // Null when the server cannot be reached or the table not made (logged).
    static std::unique_ptr<PostgresKeyStore> Open(const std::string& connection);

    std::vector<std::string> StoreAll(const std::vector<std::string>& texts) override;
    LookupResult Find(const std::string& key) override;

private:
    struct CloseConnection {
        void operator()(PGconn* connection) const { PQfinish(connection); }
    };
    explicit PostgresKeyStore(PGconn* connection) : connection_(connection) {}
    bool Execute(const char* sql);
    bool StoreOne(const std::string& key, const std::string& text);

    std::unique_ptr<PGconn, CloseConnection> connection_;
};

}  // namespace hodomex

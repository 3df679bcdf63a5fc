#include "servers/mapgen/postgres_key_store.h"

#include "base/log.h"
#include "servers/mapgen/content_key.h"

namespace hodomex {

namespace {

struct ClearResult {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// A CGI process must not hang on an unreachable server.
constexpr const char* kConnectTimeout = " connect_timeout=5";

Result ExecuteParams(PGconn* connection, const char* sql, const std::vector<const std::string*>& values) {
    std::vector<const char*> texts;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::string* value : values) {
        texts.push_back(value->c_str());
        lengths.push_back(static_cast<int>(value->size()));
        formats.push_back(0);
    }
    return Result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, texts.data(),
                               lengths.data(), formats.data(), 0));
}

}  // namespace

std::unique_ptr<PostgresKeyStore> PostgresKeyStore::Open(const std::string& connection) {
    std::string keywords = connection;
    if (keywords.find("connect_timeout") == std::string::npos) keywords += kConnectTimeout;
    std::unique_ptr<PostgresKeyStore> store(new PostgresKeyStore(PQconnectdb(keywords.c_str())));
    if (!store->connection_ || PQstatus(store->connection_.get()) != CONNECTION_OK) {
        LogError("map key store: cannot connect to PostgreSQL: %s",
                 store->connection_ ? PQerrorMessage(store->connection_.get()) : "no memory");
        return nullptr;
    }
    if (!store->Execute("CREATE TABLE IF NOT EXISTS map_keys ("
                        " key text PRIMARY KEY, body text NOT NULL,"
                        " created timestamptz NOT NULL DEFAULT now())")) {
        return nullptr;
    }
    return store;
}

bool PostgresKeyStore::Execute(const char* sql) {
    Result result(PQexec(connection_.get(), sql));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        LogError("map key store: %s", PQerrorMessage(connection_.get()));
        return false;
    }
    return true;
}

bool PostgresKeyStore::StoreOne(const std::string& key, const std::string& text) {
    Result insert = ExecuteParams(connection_.get(),
                                  "INSERT INTO map_keys (key, body) VALUES ($1, $2) ON CONFLICT (key) DO NOTHING",
                                  {&key, &text});
    if (!insert || PQresultStatus(insert.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", PQerrorMessage(connection_.get()));
        return false;
    }
    if (std::string(PQcmdTuples(insert.get())) == "1") return true;
    // The key was there already: it must hold this very text.
    const LookupResult stored = Find(key);
    if (stored.status == LookupStatus::Found && stored.text == text) return true;
    if (stored.status == LookupStatus::Found) LogError("map key store: key %s holds another text", key.c_str());
    return false;
}

std::vector<std::string> PostgresKeyStore::StoreAll(const std::vector<std::string>& texts) {
    if (!Execute("BEGIN")) return {};
    std::vector<std::string> keys;
    for (const std::string& text : texts) {
        std::string key = ContentKey(text);
        if (!StoreOne(key, text)) {
            Execute("ROLLBACK");
            return {};
        }
        keys.push_back(std::move(key));
    }
    if (!Execute("COMMIT")) return {};
    return keys;
}

LookupResult PostgresKeyStore::Find(const std::string& key) {
    Result select = ExecuteParams(connection_.get(), "SELECT body FROM map_keys WHERE key = $1", {&key});
    if (!select || PQresultStatus(select.get()) != PGRES_TUPLES_OK) {
        LogError("map key store: %s", PQerrorMessage(connection_.get()));
        return {};
    }
    if (PQntuples(select.get()) == 0) return {LookupStatus::Unknown, {}};
    return {LookupStatus::Found,
            std::string(PQgetvalue(select.get(), 0, 0), static_cast<size_t>(PQgetlength(select.get(), 0, 0)))};
}

}  // namespace hodomex

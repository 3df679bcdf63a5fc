/*
 * Stores map texts under their keys in one PostgreSQL table, calling libpq through a table of
 * loaded functions. Open connects and makes sure the table exists before it hands out a store, so
 * the other methods rely on an open connection. The private overrides give BatchKeyStore its
 * transaction steps and a single insert that tells a new key from a present one.
 */
#include "servers/mapgen/postgres_key_store.h"

#include "base/log.h"

namespace hodomex {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&::PQclear)>;

// A CGI process must not hang on an unreachable server.
constexpr const char* kConnectTimeout = " connect_timeout=5";

// The arrays hold pointers into the caller's strings, which must outlive the call. Format 0 sends
// text, which libpq reads up to the terminating zero, ignoring the length; the null type list lets
// the server infer parameter types.
Result ExecuteParams(const LibPq& pq, PGconn* connection, const char* sql,
                     const std::vector<const std::string*>& values) {
    std::vector<const char*> texts;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::string* value : values) {
        texts.push_back(value->c_str());
        lengths.push_back(static_cast<int>(value->size()));
        formats.push_back(0);
    }
    return Result(pq.execParams(connection, sql, static_cast<int>(values.size()), nullptr, texts.data(),
                                lengths.data(), formats.data(), 0),
                  pq.clear);
}

}  // namespace

std::unique_ptr<PostgresKeyStore> PostgresKeyStore::Open(const std::string& connection) {
    std::string keywords = connection;
    // A timeout in the settings wins; otherwise "host=/run/db dbname=maps" gains "
    // connect_timeout=5", whose leading space separates it from the last keyword.
    if (keywords.find("connect_timeout") == std::string::npos) keywords += kConnectTimeout;
    const LibPq* pq = LoadLibPq();
    if (!pq) return nullptr;
    // The store owns the connection before its status is checked, because libpq returns an object
    // even for a failed attempt and that must be finished too.
    std::unique_ptr<PostgresKeyStore> store(new PostgresKeyStore(*pq, pq->connectdb(keywords.c_str())));
    if (!store->connection_ || pq->status(store->connection_.get()) != CONNECTION_OK) {
        LogError("map key store: cannot connect to PostgreSQL: %s",
                 store->connection_ ? pq->errorMessage(store->connection_.get()) : "no memory");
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
    // libpq may return no result at all, for instance when memory runs out; that counts as a fatal
    // error.
    Result result(pq_.exec(connection_.get(), sql), pq_.clear);
    const ExecStatusType status = result ? pq_.resultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    return true;
}

bool PostgresKeyStore::Begin() { return Execute("BEGIN"); }

// A commit that fails ends the transaction in PostgreSQL.
bool PostgresKeyStore::Commit() { return Execute("COMMIT"); }

void PostgresKeyStore::Rollback() { Execute("ROLLBACK"); }

// A duplicate key is no SQL error here, which would abort the surrounding transaction; the
// statement succeeds with "0" affected rows instead of "1".
BatchKeyStore::InsertOutcome PostgresKeyStore::InsertUnlessPresent(const std::string& key, const std::string& text) {
    Result insert = ExecuteParams(pq_, connection_.get(),
                                  "INSERT INTO map_keys (key, body) VALUES ($1, $2) ON CONFLICT (key) DO NOTHING",
                                  {&key, &text});
    if (!insert || pq_.resultStatus(insert.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return InsertOutcome::Failed;
    }
    return std::string(pq_.cmdTuples(insert.get())) == "1" ? InsertOutcome::Inserted : InsertOutcome::KeyPresent;
}

LookupResult PostgresKeyStore::Find(const std::string& key) {
    Result select = ExecuteParams(pq_, connection_.get(), "SELECT body FROM map_keys WHERE key = $1", {&key});
    if (!select || pq_.resultStatus(select.get()) != PGRES_TUPLES_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return {};
    }
    if (pq_.ntuples(select.get()) == 0) return {LookupStatus::Unknown, {}};
    // The value belongs to the result, so it is copied before the result is cleared on return.
    return {LookupStatus::Found,
            std::string(pq_.getvalue(select.get(), 0, 0), static_cast<size_t>(pq_.getlength(select.get(), 0, 0)))};
}

}  // namespace hodomex

/*
 * Keeps map keys and their texts in a PostgreSQL table, with a second table of one row for the
 * total size of the texts. Open connects and makes the tables before it hands out a store. A batch
 * then runs on the store's one connection: Begin opens a transaction and locks the total row, the
 * calls on keys and total work inside it, and Commit or Rollback ends it and frees the lock. Find
 * is a single statement that needs no batch. A statement that fails is logged and told to the
 * caller by the return value.
 */
#include "servers/mapgen/postgres_key_store.h"

#include <cstdlib>

#include "base/log.h"

namespace hodomex {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&::PQclear)>;

// A CGI process must not hang on an unreachable server.
constexpr const char* kConnectTimeout = " connect_timeout=5";

// Runs one statement with its values bound to $1, $2 and so on, so that no value is ever read as
// SQL. The pointers in `texts` lead into `values`, which must stay unchanged until the call
// returns. The result frees itself through libpq's clear function, whichever way the caller
// leaves.
Result ExecuteParams(const LibPq& pq, PGconn* connection, const char* sql,
                     const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::string& value : values) {
        texts.push_back(value.c_str());
        lengths.push_back(static_cast<int>(value.size()));
        // Format 0 is text: numbers travel as decimal digits and the server converts them. libpq
        // takes the lengths into account for binary values alone.
        formats.push_back(0);
    }
    // The null stands for the parameter types, which the server then infers from the statement;
    // the last 0 asks for the results as text too.
    return Result(pq.execParams(connection, sql, static_cast<int>(values.size()), nullptr, texts.data(),
                                lengths.data(), formats.data(), 0),
                  pq.clear);
}

}  // namespace

// Builds the store in steps and gives null at the first that fails. The store holds a reference to
// the loaded libpq functions, so these must outlive it.
std::unique_ptr<PostgresKeyStore> PostgresKeyStore::Open(const std::string& connection, const KeyStoreLimits& limits,
                                                         KeyStoreClock clock) {
    std::string keywords = connection;
    // A timeout named in the settings wins; otherwise "host=db" becomes "host=db
    // connect_timeout=5".
    if (keywords.find("connect_timeout") == std::string::npos) keywords += kConnectTimeout;
    const LibPq* pq = LoadLibPq();
    if (!pq) return nullptr;
    // The store owns the connection before its status is looked at, because libpq gives back an
    // object even for a failed connection and that one must be finished too.
    std::unique_ptr<PostgresKeyStore> store(
        new PostgresKeyStore(*pq, pq->connectdb(keywords.c_str()), limits, std::move(clock)));
    if (!store->connection_ || pq->status(store->connection_.get()) != CONNECTION_OK) {
        // The message belongs to the connection, so it is logged before the return destroys the
        // store.
        LogError("map key store: cannot connect to PostgreSQL: %s",
                 store->connection_ ? pq->errorMessage(store->connection_.get()) : "no memory");
        return nullptr;
    }
    if (!store->MakeTables()) return nullptr;
    return store;
}

// The keys with their texts' sizes and times, and the one-row total. A
// table of an earlier version without sizes gets them.
bool PostgresKeyStore::MakeTables() {
    // Each statement does nothing when its work is already done, so this can run at every Open.
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, which is why the column needs
    // a step of its own; it must be there before Begin sums it.
    return Execute("CREATE TABLE IF NOT EXISTS map_keys ("
                   " key text PRIMARY KEY, body text NOT NULL,"
                   " created timestamptz NOT NULL DEFAULT now(),"
                   " bytes bigint NOT NULL DEFAULT 0)") &&
           Execute("DO $$ BEGIN"
                   " IF NOT EXISTS (SELECT 1 FROM information_schema.columns"
                   "  WHERE table_schema = current_schema() AND table_name = 'map_keys' AND column_name = 'bytes')"
                   " THEN"
                   "  ALTER TABLE map_keys ADD COLUMN bytes bigint NOT NULL DEFAULT 0;"
                   "  UPDATE map_keys SET bytes = octet_length(body);"
                   " END IF; END $$") &&
           Execute("CREATE INDEX IF NOT EXISTS map_keys_by_age ON map_keys (created)") &&
           Execute("CREATE TABLE IF NOT EXISTS map_key_total (id integer PRIMARY KEY, bytes bigint NOT NULL)");
}

// For fixed statements without values. A null result, as when memory runs out, counts as a fatal
// error. Rows are a success as well as a plain completion, since Begin's SELECT comes through
// here.
bool PostgresKeyStore::Execute(const char* sql) {
    Result result(pq_.exec(connection_.get(), sql), pq_.clear);
    const ExecStatusType status = result ? pq_.resultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    return true;
}

// Batches run one after another: each locks the total row first (made here
// on first use from the texts already stored), so that no two of them
// count, push out or refresh the same keys at once.
bool PostgresKeyStore::Begin() {
    if (!Execute("BEGIN")) return false;
    // ON CONFLICT covers two processes that both find the row missing: one makes it, the other
    // goes on to wait for the lock below. FOR UPDATE holds that lock until the transaction ends.
    if (Execute("INSERT INTO map_key_total (id, bytes)"
                " SELECT 1, (SELECT coalesce(sum(bytes), 0) FROM map_keys)"
                " WHERE NOT EXISTS (SELECT 1 FROM map_key_total WHERE id = 1)"
                " ON CONFLICT (id) DO NOTHING") &&
        Execute("SELECT bytes FROM map_key_total WHERE id = 1 FOR UPDATE")) {
        return true;
    }
    // After a failed statement PostgreSQL refuses further ones until the transaction is ended, so
    // the connection would be of no use to the next batch without this.
    Rollback();
    return false;
}

// A commit that fails ends the transaction in PostgreSQL.
bool PostgresKeyStore::Commit() { return Execute("COMMIT"); }

void PostgresKeyStore::Rollback() { Execute("ROLLBACK"); }

// Tries the refresh first, as it tells a key with the same text from the rest. No row changed
// means that the key is absent or holds another text, and the insert then tells these two apart. A
// refresh changes the time alone, so the total stays right without a correction.
BatchKeyStore::InsertOutcome PostgresKeyStore::InsertOrRefresh(const std::string& key, const std::string& text,
                                                                int64_t now) {
    const std::string at = std::to_string(now);
    Result refresh = ExecuteParams(pq_, connection_.get(),
                                   "UPDATE map_keys SET created = to_timestamp($3) WHERE key = $1 AND body = $2",
                                   {key, text, at});
    if (!refresh || pq_.resultStatus(refresh.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return InsertOutcome::Failed;
    }
    // libpq gives the number of changed rows as text; the key is the primary key, so it is "1" or
    // "0" here.
    if (std::string(pq_.cmdTuples(refresh.get())) == "1") return InsertOutcome::Refreshed;
    Result insert = ExecuteParams(pq_, connection_.get(),
                                  "INSERT INTO map_keys (key, body, created, bytes)"
                                  " VALUES ($1, $2, to_timestamp($3), $4) ON CONFLICT (key) DO NOTHING",
                                  {key, text, at, std::to_string(text.size())});
    if (!insert || pq_.resultStatus(insert.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return InsertOutcome::Failed;
    }
    // ON CONFLICT DO NOTHING makes a taken key a success with no rows instead of an error, which
    // would spoil the whole transaction.
    return std::string(pq_.cmdTuples(insert.get())) == "1" ? InsertOutcome::Inserted : InsertOutcome::KeyHoldsOther;
}

// Relies on Begin having made the row: a missing one is a failure, and `bytes` is then left as it
// was.
bool PostgresKeyStore::ReadTotal(int64_t& bytes) {
    Result select = ExecuteParams(pq_, connection_.get(), "SELECT bytes FROM map_key_total WHERE id = 1", {});
    if (!select || pq_.resultStatus(select.get()) != PGRES_TUPLES_OK || pq_.ntuples(select.get()) != 1) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    bytes = std::strtoll(pq_.getvalue(select.get(), 0, 0), nullptr, 10);
    return true;
}

// Sets the total outright instead of adding to it. The lock taken by Begin keeps another batch
// from changing the row between ReadTotal and this write.
bool PostgresKeyStore::WriteTotal(int64_t bytes) {
    Result update = ExecuteParams(pq_, connection_.get(), "UPDATE map_key_total SET bytes = $1 WHERE id = 1",
                                  {std::to_string(bytes)});
    if (!update || pq_.resultStatus(update.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    return true;
}

// Lists at most `limit` keys older than `before`, oldest first, with the key deciding between
// equal times. The bound itself is left out: with `before` at 1000 a row of 999 is listed and one
// of 1000 is not, which agrees with the >= in Find.
bool PostgresKeyStore::OldestKeys(int64_t before, int limit, std::vector<StoredKey>& keys) {
    keys.clear();
    Result select = ExecuteParams(pq_, connection_.get(),
                                  "SELECT key, bytes FROM map_keys WHERE created < to_timestamp($1)"
                                  " ORDER BY created, key LIMIT $2",
                                  {std::to_string(before), std::to_string(limit)});
    if (!select || pq_.resultStatus(select.get()) != PGRES_TUPLES_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    for (int row = 0; row < pq_.ntuples(select.get()); ++row) {
        keys.push_back(StoredKey{pq_.getvalue(select.get(), row, 0),
                                 std::strtoll(pq_.getvalue(select.get(), row, 1), nullptr, 10)});
    }
    return true;
}

// A key that is not there is no failure. The total is not touched here; the caller has to write
// it.
bool PostgresKeyStore::DeleteKey(const std::string& key) {
    Result erase = ExecuteParams(pq_, connection_.get(), "DELETE FROM map_keys WHERE key = $1", {key});
    if (!erase || pq_.resultStatus(erase.get()) != PGRES_COMMAND_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return false;
    }
    return true;
}

LookupResult PostgresKeyStore::Find(const std::string& key) {
    Result select = ExecuteParams(pq_, connection_.get(),
                                  "SELECT body FROM map_keys WHERE key = $1 AND created >= to_timestamp($2)",
                                  {key, std::to_string(ExpiredBefore())});
    if (!select || pq_.resultStatus(select.get()) != PGRES_TUPLES_OK) {
        LogError("map key store: %s", pq_.errorMessage(connection_.get()));
        return {};
    }
    // Unknown covers an expired row that is still in the table as well as a missing one.
    if (pq_.ntuples(select.get()) == 0) return {LookupStatus::Unknown, {}};
    // Copies the text, since the result's memory is freed on return.
    return {LookupStatus::Found,
            std::string(pq_.getvalue(select.get(), 0, 0), static_cast<size_t>(pq_.getlength(select.get(), 0, 0)))};
}

}  // namespace hodomex

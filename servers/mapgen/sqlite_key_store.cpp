#include "servers/mapgen/sqlite_key_store.h"

#include "base/log.h"

namespace hodomex {

namespace {

// How long a request waits for the write lock, which every key request of
// the site takes in turn. SQLite's wait is retries after growing sleeps,
// not a queue: with a few hundred requests at once on a loaded machine the
// median wait was under a second while some waited past 5 s and failed.
// The same bound as a daemon's whole exchange (ClientTimeLimit); the key
// client itself waits far longer.
constexpr int kBusyTimeoutMs = 30000;

// Statements have to be finalized before the connection closes, because sqlite3_close refuses
// while one is still open.
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        LogError("map key store: %s", sqlite3_errmsg(db));
        return nullptr;
    }
    return Statement(statement);
}

// Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so it need not
// outlive the call.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Steps a statement that answers no rows; false (logged) on a failure.
bool StepDone(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    LogError("map key store: %s", sqlite3_errmsg(db));
    return false;
}

}  // namespace

std::unique_ptr<SqliteKeyStore> SqliteKeyStore::Open(const std::string& fileName, const KeyStoreLimits& limits,
                                                     KeyStoreClock clock) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<SqliteKeyStore> store(new SqliteKeyStore(db, limits, std::move(clock)));
    if (rc != SQLITE_OK) {
        LogError("map key store: cannot open %s: %s", fileName.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!store->Execute("PRAGMA journal_mode=WAL") || !store->MakeTables()) return nullptr;
    return store;
}

// The keys with their texts' sizes and times (seconds since 1970), and the
// one-row total. A table of an earlier version without sizes gets them.
bool SqliteKeyStore::MakeTables() {
    if (!Execute("CREATE TABLE IF NOT EXISTS map_keys ("
                 " key TEXT PRIMARY KEY, body TEXT NOT NULL,"
                 " created INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
                 " bytes INTEGER NOT NULL DEFAULT 0)")) {
        return false;
    }
    if (!HasSizes()) {
        // Made by an earlier version: checked again under the write lock, as
        // another process may be adding the sizes too.
        if (!Execute("BEGIN IMMEDIATE")) return false;
        if (!HasSizes() && !Execute("ALTER TABLE map_keys ADD COLUMN bytes INTEGER NOT NULL DEFAULT 0;"
                                    "UPDATE map_keys SET bytes = length(CAST(body AS BLOB))")) {
            Rollback();
            return false;
        }
        if (!Commit()) return false;
    }
    return Execute("CREATE INDEX IF NOT EXISTS map_keys_by_age ON map_keys (created);"
                   "CREATE TABLE IF NOT EXISTS map_key_total (id INTEGER PRIMARY KEY, bytes INTEGER NOT NULL)");
}

bool SqliteKeyStore::HasSizes() {
    Statement select = Prepare(db_.get(), "SELECT 1 FROM pragma_table_info('map_keys') WHERE name = 'bytes'");
    return select && sqlite3_step(select.get()) == SQLITE_ROW;
}

bool SqliteKeyStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        LogError("map key store: %s", message ? message : sqlite3_errmsg(db_.get()));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Takes the write lock at once: a batch never waits for it halfway. The
// total row is made on first use from the texts already stored.
bool SqliteKeyStore::Begin() {
    if (!Execute("BEGIN IMMEDIATE")) return false;
    if (Execute("INSERT OR IGNORE INTO map_key_total (id, bytes)"
                " SELECT 1, (SELECT coalesce(sum(bytes), 0) FROM map_keys)"
                " WHERE NOT EXISTS (SELECT 1 FROM map_key_total WHERE id = 1)")) {
        return true;
    }
    Rollback();
    return false;
}

// A commit that fails (the file busy, the disk full) leaves the transaction
// open in SQLite.
bool SqliteKeyStore::Commit() {
    if (Execute("COMMIT")) return true;
    // Without this the next Begin would fail, as SQLite does not nest BEGIN.
    Rollback();
    return false;
}

void SqliteKeyStore::Rollback() {
    if (!sqlite3_get_autocommit(db_.get())) Execute("ROLLBACK");
}

BatchKeyStore::InsertOutcome SqliteKeyStore::InsertOrRefresh(const std::string& key, const std::string& text,
                                                              int64_t now) {
    Statement refresh = Prepare(db_.get(), "UPDATE map_keys SET created = ?3 WHERE key = ?1 AND body = ?2");
    if (!refresh) return InsertOutcome::Failed;
    BindText(refresh.get(), 1, key);
    BindText(refresh.get(), 2, text);
    sqlite3_bind_int64(refresh.get(), 3, now);
    if (!StepDone(db_.get(), refresh.get())) return InsertOutcome::Failed;
    if (sqlite3_changes(db_.get()) == 1) return InsertOutcome::Refreshed;

    Statement insert = Prepare(db_.get(),
                               "INSERT INTO map_keys (key, body, created, bytes) VALUES (?1, ?2, ?3, ?4)"
                               " ON CONFLICT(key) DO NOTHING");
    if (!insert) return InsertOutcome::Failed;
    BindText(insert.get(), 1, key);
    BindText(insert.get(), 2, text);
    sqlite3_bind_int64(insert.get(), 3, now);
    sqlite3_bind_int64(insert.get(), 4, static_cast<sqlite3_int64>(text.size()));
    if (!StepDone(db_.get(), insert.get())) return InsertOutcome::Failed;
    return sqlite3_changes(db_.get()) == 1 ? InsertOutcome::Inserted : InsertOutcome::KeyHoldsOther;
}

bool SqliteKeyStore::ReadTotal(int64_t& bytes) {
    Statement select = Prepare(db_.get(), "SELECT bytes FROM map_key_total WHERE id = 1");
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW) {
        LogError("map key store: %s", sqlite3_errmsg(db_.get()));
        return false;
    }
    bytes = sqlite3_column_int64(select.get(), 0);
    return true;
}

bool SqliteKeyStore::WriteTotal(int64_t bytes) {
    Statement update = Prepare(db_.get(), "UPDATE map_key_total SET bytes = ?1 WHERE id = 1");
    if (!update) return false;
    sqlite3_bind_int64(update.get(), 1, bytes);
    return StepDone(db_.get(), update.get());
}

bool SqliteKeyStore::OldestKeys(int64_t before, int limit, std::vector<StoredKey>& keys) {
    keys.clear();
    Statement select =
        Prepare(db_.get(), "SELECT key, bytes FROM map_keys WHERE created < ?1 ORDER BY created, key LIMIT ?2");
    if (!select) return false;
    sqlite3_bind_int64(select.get(), 1, before);
    sqlite3_bind_int(select.get(), 2, limit);
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        keys.push_back(StoredKey{key ? key : "", sqlite3_column_int64(select.get(), 1)});
    }
    if (rc == SQLITE_DONE) return true;
    LogError("map key store: %s", sqlite3_errmsg(db_.get()));
    return false;
}

bool SqliteKeyStore::DeleteKey(const std::string& key) {
    Statement erase = Prepare(db_.get(), "DELETE FROM map_keys WHERE key = ?1");
    if (!erase) return false;
    BindText(erase.get(), 1, key);
    return StepDone(db_.get(), erase.get());
}

LookupResult SqliteKeyStore::Find(const std::string& key) {
    Statement select = Prepare(db_.get(), "SELECT body FROM map_keys WHERE key = ?1 AND created >= ?2");
    if (!select) return {};
    BindText(select.get(), 1, key);
    sqlite3_bind_int64(select.get(), 2, ExpiredBefore());
    const int rc = sqlite3_step(select.get());
    if (rc == SQLITE_DONE) return {LookupStatus::Unknown, {}};
    if (rc != SQLITE_ROW) {
        LogError("map key store: %s", sqlite3_errmsg(db_.get()));
        return {};
    }
    const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int size = sqlite3_column_bytes(select.get(), 0);
    return {LookupStatus::Found, std::string(body ? body : "", static_cast<size_t>(size))};
}

}  // namespace hodomex

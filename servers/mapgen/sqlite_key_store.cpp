/*
 * Keeps keys and their bodies in the table map_keys, over one connection that db_ owns. Open must
 * succeed first: it sets the busy time-out, the journal mode and the table. Find and
 * InsertUnlessPresent prepare, bind and step a new statement on each call, while Begin, Commit and
 * Rollback send fixed SQL through Execute. SQLite errors are logged and come back as a result, not
 * as an exception.
 */
#include "servers/mapgen/sqlite_key_store.h"

#include "base/log.h"

namespace hodomex {

namespace {

constexpr int kBusyTimeoutMs = 5000;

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

}  // namespace

std::unique_ptr<SqliteKeyStore> SqliteKeyStore::Open(const std::string& fileName) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands back a handle
    // even when opening fails, and that must be closed too.
    std::unique_ptr<SqliteKeyStore> store(new SqliteKeyStore(db));
    if (rc != SQLITE_OK) {
        LogError("map key store: cannot open %s: %s", fileName.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        return nullptr;
    }
    // Set before the first statements, so they too can wait for another process's lock.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!store->Execute("PRAGMA journal_mode=WAL") ||
        !store->Execute("CREATE TABLE IF NOT EXISTS map_keys ("
                        " key TEXT PRIMARY KEY, body TEXT NOT NULL,"
                        " created INTEGER NOT NULL DEFAULT (strftime('%s','now')))")) {
        return nullptr;
    }
    return store;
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

// Takes the write lock at once: a batch never waits for it halfway.
bool SqliteKeyStore::Begin() { return Execute("BEGIN IMMEDIATE"); }

// A commit that fails (the file busy, the disk full) leaves the transaction
// open in SQLite.
bool SqliteKeyStore::Commit() {
    if (Execute("COMMIT")) return true;
    // Without this the next Begin would fail, as SQLite does not nest BEGIN.
    Rollback();
    return false;
}

void SqliteKeyStore::Rollback() { Execute("ROLLBACK"); }

BatchKeyStore::InsertOutcome SqliteKeyStore::InsertUnlessPresent(const std::string& key, const std::string& text) {
    Statement insert = Prepare(db_.get(), "INSERT INTO map_keys (key, body) VALUES (?1, ?2) ON CONFLICT(key) DO NOTHING");
    if (!insert) return InsertOutcome::Failed;
    BindText(insert.get(), 1, key);
    BindText(insert.get(), 2, text);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        LogError("map key store: %s", sqlite3_errmsg(db_.get()));
        return InsertOutcome::Failed;
    }
    // A conflict is no error here: the step still ends in SQLITE_DONE, but with no row changed,
    // and the stored body stays as it was.
    return sqlite3_changes(db_.get()) == 1 ? InsertOutcome::Inserted : InsertOutcome::KeyPresent;
}

LookupResult SqliteKeyStore::Find(const std::string& key) {
    Statement select = Prepare(db_.get(), "SELECT body FROM map_keys WHERE key = ?1");
    if (!select) return {};
    BindText(select.get(), 1, key);
    const int rc = sqlite3_step(select.get());
    // No row means the key is not stored; database errors return a default result instead.
    if (rc == SQLITE_DONE) return {LookupStatus::Unknown, {}};
    if (rc != SQLITE_ROW) {
        LogError("map key store: %s", sqlite3_errmsg(db_.get()));
        return {};
    }
    const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // Asked after the text call, so it is the length of that text in bytes. The string copies it
    // because the pointer dies with the statement.
    const int size = sqlite3_column_bytes(select.get(), 0);
    return {LookupStatus::Found, std::string(body ? body : "", static_cast<size_t>(size))};
}

}  // namespace hodomex

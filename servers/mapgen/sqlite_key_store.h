// The embedded key store: one SQLite file, shared by the CGI processes of one
// machine. Write-ahead logging lets readers go on while a writer commits, and
// a busy time-out makes concurrent writers wait instead of failing.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "servers/mapgen/batch_key_store.h"

namespace hodomex {

class SqliteKeyStore : public BatchKeyStore {
public:
    // Null when the file cannot be opened or its tables not made (logged).
    static std::unique_ptr<SqliteKeyStore> Open(const std::string& fileName, const KeyStoreLimits& limits = {},
                                                KeyStoreClock clock = nullptr);

    LookupResult Find(const std::string& key) override;

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    SqliteKeyStore(sqlite3* db, const KeyStoreLimits& limits, KeyStoreClock clock)
        : BatchKeyStore(limits, std::move(clock)), db_(db) {}
    bool Execute(const char* sql);
    bool MakeTables();
    bool HasSizes();
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    InsertOutcome InsertOrRefresh(const std::string& key, const std::string& text, int64_t now) override;
    bool ReadTotal(int64_t& bytes) override;
    bool WriteTotal(int64_t bytes) override;
    bool OldestKeys(int64_t before, int limit, std::vector<StoredKey>& keys) override;
    bool DeleteKey(const std::string& key) override;

    std::unique_ptr<sqlite3, CloseDatabase> db_;
};

}  // namespace hodomex

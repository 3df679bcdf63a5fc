// The embedded key store: one SQLite file, shared by the CGI processes of one
// machine. Write-ahead logging lets readers go on while a writer commits, and
// a busy time-out makes concurrent writers wait instead of failing.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "servers/mapgen/key_store.h"

namespace hodomex {

class SqliteKeyStore : public KeyStore {
public:
    // Null when the file cannot be opened or its table not made (logged).
    static std::unique_ptr<SqliteKeyStore> Open(const std::string& fileName);

    std::vector<std::string> StoreAll(const std::vector<std::string>& texts) override;
    LookupResult Find(const std::string& key) override;

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    explicit SqliteKeyStore(sqlite3* db) : db_(db) {}
    bool Execute(const char* sql);
    // Inserts one text unless its key is present; false on a failure or
    // when the key already holds a different text.
    bool StoreOne(const std::string& key, const std::string& text);

    std::unique_ptr<sqlite3, CloseDatabase> db_;
};

}  // namespace hodomex

// Both key store backends pass the same cases; the PostgreSQL ones run on a
// throw-away server of their own.
#include "servers/mapgen/key_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>

#include "servers/mapgen/content_key.h"
#include "servers/mapgen/postgres_key_store.h"
#include "servers/mapgen/sqlite_key_store.h"
#include "servers/mapgen/testing/scratch_dir.h"
#include "servers/mapgen/testing/throwaway_postgres.h"

namespace hodomex {
namespace {

enum class Backend { Sqlite, Postgres };

// Runs each TEST_P once per backend, with a store opened afresh for every test.
class KeyStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // A PostgreSQL reported as missing skips the test, while one that is present but fails to
    // start fails it. Either way the test body does not run, so the tests may use `store_` without
    // checking it.
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            database_ = (scratch_.Path() / "keys.sqlite").string();
            store_ = SqliteKeyStore::Open(database_);
        } else {
            std::string reason;
            bool missing = false;
            server_ = ThrowawayPostgres::Start(reason, missing);
            if (missing) GTEST_SKIP() << "PostgreSQL tests skipped: " << reason;
            ASSERT_TRUE(server_) << reason;
            store_ = PostgresKeyStore::Open(server_->Connection());
        }
        ASSERT_TRUE(store_);
    }

    // Puts `text` under `key` behind the store's back.
    void Plant(const std::string& key, const std::string& text) {
        // Both branches use a connection of their own and commit at once, so the store under test
        // sees the row. The values are pasted into the SQL unescaped: neither may hold a single
        // quote. The table must exist already, which is why this comes after SetUp has opened the
        // store.
        if (GetParam() == Backend::Sqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
            const std::string sql = "INSERT INTO map_keys (key, body) VALUES ('" + key + "', '" + text + "')";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            PGconn* connection = PQconnectdb(server_->Connection().c_str());
            const std::string sql = "INSERT INTO map_keys (key, body) VALUES ('" + key + "', '" + text + "')";
            PGresult* result = PQexec(connection, sql.c_str());
            EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
            PQclear(result);
            PQfinish(connection);
        }
    }

    // Members are destroyed in reverse order: the store closes its connection before the server
    // object goes, and the scratch directory goes last.
    ScratchDir scratch_;
    std::string database_;
    std::unique_ptr<ThrowawayPostgres> server_;
    std::unique_ptr<KeyStore> store_;
};

// The texts hold what careless SQL or text handling would damage: an apostrophe, a backslash, a
// quoted statement, UTF-8 bytes, and a body of 200,000 bytes.
TEST_P(KeyStoreTest, StoredTextsComeBackByTheirContentKeys) {
    const std::vector<std::string> texts = {
        "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345",
        "KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\\, Main St;KXClientID:1",
        "'); DROP TABLE map_keys; --",
        "Caf\xc3\xa9 & \"quotes\" = 100%",
        std::string(200000, 'x'),
    };
    const std::vector<std::string> keys = store_->StoreAll(texts);
    ASSERT_EQ(keys.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(keys[i], ContentKey(texts[i]));
        const LookupResult found = store_->Find(keys[i]);
        EXPECT_EQ(found.status, LookupStatus::Found);
        EXPECT_EQ(found.text, texts[i]);
    }
    // The same text again, also twice in one batch: the same key, no failure.
    const std::vector<std::string> again = store_->StoreAll({texts[0], texts[0]});
    // Repeats are not merged in the answer: there is one key per text sent, which the key service
    // needs to pair keys with request numbers.
    EXPECT_EQ(again, (std::vector<std::string>{keys[0], keys[0]}));
    // A key without a text must give Unknown, not Failed, so that callers can tell an absent entry
    // from a broken store.
    EXPECT_EQ(store_->Find(ContentKey("never stored")).status, LookupStatus::Unknown);
}

TEST_P(KeyStoreTest, AKeyHoldingAnotherTextFailsTheWholeBatch) {
    const std::string text = "KXMap:1,2,,,,,,,6,400,300,;KXClientID:1";
    const std::string innocent = "KXMap:3,4,,,,,,,6,400,300,;KXClientID:1";
    Plant(ContentKey(text), "something else");
    // `innocent` comes before the clashing text, so a store that writes in order has already
    // inserted it when the clash appears and must roll it back.
    EXPECT_TRUE(store_->StoreAll({innocent, text}).empty());
    // Nothing of the failed batch stays, and the planted text is untouched.
    EXPECT_EQ(store_->Find(ContentKey(innocent)).status, LookupStatus::Unknown);
    EXPECT_EQ(store_->Find(ContentKey(text)).text, "something else");
    // The store goes on working after the failure.
    EXPECT_EQ(store_->StoreAll({innocent}).size(), 1u);
}

// The lambda names the instances, giving ".../Sqlite" and ".../Postgres" instead of ".../0" and
// ".../1", so one backend can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Backends, KeyStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

// SQLite creates a missing file but not a missing directory, so the absent "missing" folder makes
// opening fail.
TEST(SqliteKeyStore, AFileThatCannotBeMadeGivesNoStore) {
    ScratchDir scratch;
    EXPECT_FALSE(SqliteKeyStore::Open((scratch.Path() / "missing" / "keys.sqlite").string()));
}

// libpq reads a host that is an absolute path as the directory of a Unix socket. No server has put
// a socket in this one, so the attempt fails without using the network.
TEST(PostgresKeyStore, AnUnreachableServerGivesNoStore) {
    ScratchDir scratch;
    EXPECT_FALSE(PostgresKeyStore::Open("host=" + scratch.Path().string() + " dbname=none connect_timeout=2"));
}

}  // namespace
}  // namespace hodomex

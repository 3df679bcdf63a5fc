// Both key store backends pass the same cases; the PostgreSQL ones run on a
// throw-away server of their own.
#include "servers/mapgen/key_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include "servers/mapgen/content_key.h"
#include "servers/mapgen/postgres_key_store.h"
#include "servers/mapgen/sqlite_key_store.h"
#include "servers/mapgen/testing/scratch_dir.h"
#include "servers/mapgen/testing/throwaway_postgres.h"

namespace hodomex {
namespace {

enum class Backend { Sqlite, Postgres };

class KeyStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            database_ = (scratch_.Path() / "keys.sqlite").string();
        } else {
            std::string reason;
            bool missing = false;
            server_ = ThrowawayPostgres::Start(reason, missing);
            if (missing) GTEST_SKIP() << "PostgreSQL tests skipped: " << reason;
            ASSERT_TRUE(server_) << reason;
        }
        Reopen({});
    }

    // The store again, with these limits and the test's clock.
    void Reopen(const KeyStoreLimits& limits) {
        store_.reset();
        KeyStoreClock clock = [this] { return now_; };
        if (GetParam() == Backend::Sqlite) {
            store_ = SqliteKeyStore::Open(database_, limits, clock);
        } else {
            store_ = PostgresKeyStore::Open(server_->Connection(), limits, clock);
        }
        ASSERT_TRUE(store_);
    }

    StoreStatus Store(const std::string& text) { return store_->StoreAll({text}).status; }
    bool Holds(const std::string& text) {
        const LookupResult found = store_->Find(ContentKey(text));
        return found.status == LookupStatus::Found && found.text == text;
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

    ScratchDir scratch_;
    std::string database_;
    std::unique_ptr<ThrowawayPostgres> server_;
    std::unique_ptr<KeyStore> store_;
    int64_t now_ = 1800000000;
};

constexpr int64_t kDay = 24 * 3600;

// A text of exactly `bytes` bytes, told apart by its first letter.
std::string Text(char name, size_t bytes) {
    std::string text(bytes, '.');
    text[0] = name;
    return text;
}

TEST_P(KeyStoreTest, StoredTextsComeBackByTheirContentKeys) {
    const std::vector<std::string> texts = {
        "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345",
        "KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\\, Main St;KXClientID:1",
        "'); DROP TABLE map_keys; --",
        "Caf\xc3\xa9 & \"quotes\" = 100%",
        std::string(200000, 'x'),
    };
    const StoreResult stored = store_->StoreAll(texts);
    ASSERT_EQ(stored.status, StoreStatus::Stored);
    const std::vector<std::string>& keys = stored.keys;
    ASSERT_EQ(keys.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(keys[i], ContentKey(texts[i]));
        const LookupResult found = store_->Find(keys[i]);
        EXPECT_EQ(found.status, LookupStatus::Found);
        EXPECT_EQ(found.text, texts[i]);
    }
    // The same text again, also twice in one batch: the same key, no failure.
    const StoreResult again = store_->StoreAll({texts[0], texts[0]});
    EXPECT_EQ(again.keys, (std::vector<std::string>{keys[0], keys[0]}));
    EXPECT_EQ(store_->Find(ContentKey("never stored")).status, LookupStatus::Unknown);
}

TEST_P(KeyStoreTest, AKeyHoldingAnotherTextFailsTheWholeBatch) {
    const std::string text = "KXMap:1,2,,,,,,,6,400,300,;KXClientID:1";
    const std::string innocent = "KXMap:3,4,,,,,,,6,400,300,;KXClientID:1";
    Plant(ContentKey(text), "something else");
    EXPECT_EQ(store_->StoreAll({innocent, text}).status, StoreStatus::Failed);
    // Nothing of the failed batch stays, and the planted text is untouched.
    EXPECT_EQ(store_->Find(ContentKey(innocent)).status, LookupStatus::Unknown);
    EXPECT_EQ(store_->Find(ContentKey(text)).text, "something else");
    // The store goes on working after the failure.
    EXPECT_EQ(store_->StoreAll({innocent}).keys.size(), 1u);
}

// Past the cap with only young keys, new texts are refused whole and the
// keys of the pages being viewed stay; a text stored again still goes in.
TEST_P(KeyStoreTest, AFullStoreOfYoungKeysRefusesNewTextsAndKeepsServingItsKeys) {
    Reopen(KeyStoreLimits{3000, 30 * kDay, kDay});
    ASSERT_EQ(Store(Text('a', 1000)), StoreStatus::Stored);
    now_ += 1;
    for (const char name : {'b', 'c'}) ASSERT_EQ(Store(Text(name, 1000)), StoreStatus::Stored);
    now_ += kDay - 2;  // all still younger than a day
    EXPECT_EQ(store_->StoreAll({Text('a', 1000), Text('d', 1)}).status, StoreStatus::Full);
    EXPECT_FALSE(Holds(Text('d', 1)));
    for (const char name : {'a', 'b', 'c'}) EXPECT_TRUE(Holds(Text(name, 1000))) << name;
    EXPECT_EQ(Store(Text('b', 1000)), StoreStatus::Stored);
    // Now 'a' is past its minimum lifetime and makes room; 'c' is just a
    // day old, and 'b' was stored again.
    now_ += 2;
    EXPECT_EQ(Store(Text('d', 1000)), StoreStatus::Stored);
    EXPECT_FALSE(Holds(Text('a', 1000)));
    EXPECT_TRUE(Holds(Text('b', 1000)));
    EXPECT_TRUE(Holds(Text('c', 1000)));
    EXPECT_TRUE(Holds(Text('d', 1000)));
}

// Keys expire a lifetime after their text was last stored, and expired
// keys are pushed out before keys that only passed their minimum lifetime.
TEST_P(KeyStoreTest, ExpiredKeysArePushedOutFirst) {
    Reopen(KeyStoreLimits{3000, 10 * kDay, kDay});
    ASSERT_EQ(Store(Text('o', 1000)), StoreStatus::Stored);  // day 0
    now_ += 5 * kDay;
    ASSERT_EQ(Store(Text('m', 1000)), StoreStatus::Stored);  // day 5
    now_ += 5 * kDay + kDay / 2;
    ASSERT_EQ(Store(Text('y', 1000)), StoreStatus::Stored);  // day 10.5: 'o' has expired
    EXPECT_FALSE(Holds(Text('o', 1000)));
    EXPECT_TRUE(Holds(Text('m', 1000)));
    // 'o' made the room, so 'm' (past a day, not expired) stays.
    EXPECT_EQ(Store(Text('n', 1000)), StoreStatus::Stored);
    EXPECT_TRUE(Holds(Text('m', 1000)));
    // Next, 'm' is the oldest past its minimum lifetime; then only young
    // keys are left.
    EXPECT_EQ(Store(Text('p', 1000)), StoreStatus::Stored);
    EXPECT_FALSE(Holds(Text('m', 1000)));
    EXPECT_EQ(Store(Text('q', 1000)), StoreStatus::Full);
    for (const char name : {'y', 'n', 'p'}) EXPECT_TRUE(Holds(Text(name, 1000))) << name;
    // Storing a text again starts its lifetime again.
    now_ += 8 * kDay;
    ASSERT_EQ(Store(Text('y', 1000)), StoreStatus::Stored);
    now_ += 5 * kDay;
    EXPECT_TRUE(Holds(Text('y', 1000)));
    EXPECT_FALSE(Holds(Text('n', 1000)));
}

// The lambda names the instances, giving ".../Sqlite" and ".../Postgres" instead of ".../0" and
// ".../1", so one backend can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Backends, KeyStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return info.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

// A store made by an earlier version has no sizes: opening it adds them,
// and its texts count against the cap.
TEST(SqliteKeyStore, TextsOfAnEarlierTableCountAgainstTheCap) {
    ScratchDir scratch;
    const std::string database = (scratch.Path() / "keys.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TABLE map_keys (key TEXT PRIMARY KEY, body TEXT NOT NULL,"
                            " created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
                            "INSERT INTO map_keys (key, body) VALUES ('" + ContentKey(Text('a', 2000)) + "', '" +
                            Text('a', 2000) + "')";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto store = SqliteKeyStore::Open(database, KeyStoreLimits{3000, 30 * kDay, kDay});
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Find(ContentKey(Text('a', 2000))).text, Text('a', 2000));
    EXPECT_EQ(store->StoreAll({Text('b', 1001)}).status, StoreStatus::Full);
    EXPECT_EQ(store->StoreAll({Text('b', 1000)}).status, StoreStatus::Stored);
}

// Every key request of a busy site writes to the one file, in turn. Under a
// burst of a few hundred at once, on a loaded machine, a request waited its
// turn more than 5 s (SQLite's waits are retries after sleeps, not a queue,
// so some wait far longer than the median): a write lock held by another
// process for several seconds is waited for, not answered as a failure.
TEST(SqliteKeyStore, AWriteWaitsForALockAnotherConnectionHoldsForSeconds) {
    ScratchDir scratch;
    const std::string database = (scratch.Path() / "keys.sqlite").string();
    const auto store = SqliteKeyStore::Open(database);
    ASSERT_TRUE(store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::seconds(6));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const StoreResult stored = store->StoreAll({Text('w', 100)});
    holder.join();
    sqlite3_close(other);
    ASSERT_EQ(stored.status, StoreStatus::Stored);
    EXPECT_EQ(store->Find(stored.keys.at(0)).text, Text('w', 100));
}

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

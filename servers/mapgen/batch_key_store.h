// What both key store backends do alike: a batch of texts goes in under one
// transaction, each under its content key, and a key that already holds a
// different text fails the whole batch. A text stored again is refreshed
// (its lifetime starts again) and adds nothing to the store's size.
//
// The store's size is the sum of its texts' bytes, kept in a one-row table
// beside the keys and changed in the same transaction. A batch first pushes
// out some expired keys; when it would then pass the size cap, it pushes out
// the oldest keys that are past their minimum lifetime, and when those do
// not free enough it is refused whole. The backends give the statements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "servers/mapgen/key_store.h"

namespace hodomex {

class BatchKeyStore : public KeyStore {
public:
    StoreResult StoreAll(const std::vector<std::string>& texts) final;

protected:
    BatchKeyStore(const KeyStoreLimits& limits, KeyStoreClock clock);

    enum class InsertOutcome { Inserted, Refreshed, KeyHoldsOther, Failed };
    struct StoredKey {
        std::string key;
        int64_t bytes = 0;
    };

    // Each logs its own failure. A failed commit leaves no transaction open.
    // Begin takes the store's write lock: batches run one after another.
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // Stores `text` under `key` at `now`, or refreshes the key when it holds
    // this very text; through bound parameters, never spliced into the
    // statement.
    virtual InsertOutcome InsertOrRefresh(const std::string& key, const std::string& text, int64_t now) = 0;
    // The bytes of all texts; false on a failure.
    virtual bool ReadTotal(int64_t& bytes) = 0;
    virtual bool WriteTotal(int64_t bytes) = 0;
    // Up to `limit` keys stored before `before`, oldest first.
    virtual bool OldestKeys(int64_t before, int limit, std::vector<StoredKey>& keys) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;

    // The moment before which a key has expired.
    int64_t ExpiredBefore() const { return clock_() - limits_.lifetimeSeconds; }

private:
    // Pushes out keys stored before `before`, oldest first, until `wanted`
    // bytes are freed or `limit` keys are gone; false on a failure.
    bool PushOut(int64_t before, int64_t wanted, int limit, int64_t& freed);

    KeyStoreLimits limits_;
    KeyStoreClock clock_;
};

}  // namespace hodomex

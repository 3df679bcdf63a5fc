// What both key store backends do alike: a batch of texts goes in under one
// transaction, each under its content key, and a key that already holds a
// different text fails the whole batch. The backends give the statements.
#pragma once

#include <string>
#include <vector>

#include "servers/mapgen/key_store.h"

namespace hodomex {

class BatchKeyStore : public KeyStore {
public:
    std::vector<std::string> StoreAll(const std::vector<std::string>& texts) final;

protected:
    enum class InsertOutcome { Inserted, KeyPresent, Failed };

    // Each logs its own failure. A failed commit leaves no transaction open.
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // Inserts `text` under `key` unless the key is present already; through
    // bound parameters, never spliced into the statement.
    virtual InsertOutcome InsertUnlessPresent(const std::string& key, const std::string& text) = 0;

private:
    // False on a failure or when the key already holds a different text.
    bool StoreOne(const std::string& key, const std::string& text);
};

}  // namespace hodomex

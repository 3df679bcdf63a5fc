/*
 * Stores a batch of texts under their content keys in one transaction, with the backend supplying
 * the statements. StoreAll returns the keys in the order of the texts, or an empty list when any
 * step fails; an empty batch gives an empty list too.
 */
#include "servers/mapgen/batch_key_store.h"

#include "base/log.h"
#include "servers/mapgen/content_key.h"

namespace hodomex {

bool BatchKeyStore::StoreOne(const std::string& key, const std::string& text) {
    const InsertOutcome outcome = InsertUnlessPresent(key, text);
    if (outcome != InsertOutcome::KeyPresent) return outcome == InsertOutcome::Inserted;
    // The key was there already: it must hold this very text.
    const LookupResult stored = Find(key);
    // Equal texts share a key, so a repeated text passes here without a second entry.
    if (stored.status == LookupStatus::Found && stored.text == text) return true;
    if (stored.status == LookupStatus::Found) LogError("map key store: key %s holds another text", key.c_str());
    return false;
}

std::vector<std::string> BatchKeyStore::StoreAll(const std::vector<std::string>& texts) {
    if (!Begin()) return {};
    std::vector<std::string> keys;
    for (const std::string& text : texts) {
        std::string key = ContentKey(text);
        if (!StoreOne(key, text)) {
            Rollback();
            return {};
        }
        keys.push_back(std::move(key));
    }
    if (!Commit()) return {};
    return keys;
}

}  // namespace hodomex

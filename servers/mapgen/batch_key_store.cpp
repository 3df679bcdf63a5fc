#include "servers/mapgen/batch_key_store.h"

#include <limits>
#include <utility>

#include "base/log.h"
#include "servers/mapgen/content_key.h"

namespace hodomex {

namespace {

// Expired keys go a few at a time, so that no batch pays for a long sweep.
constexpr int kExpiredPerBatch = 64;
// Keys pushed out at most for one batch that would pass the cap.
constexpr int kPushedOutPerBatch = 10000;

}  // namespace

BatchKeyStore::BatchKeyStore(const KeyStoreLimits& limits, KeyStoreClock clock)
    : limits_(limits), clock_(clock ? std::move(clock) : KeyStoreClock(SystemSeconds)) {}

bool BatchKeyStore::PushOut(int64_t before, int64_t wanted, int limit, int64_t& freed) {
    freed = 0;
    std::vector<StoredKey> oldest;
    if (!OldestKeys(before, limit, oldest)) return false;
    for (const StoredKey& stored : oldest) {
        if (freed >= wanted) break;
        if (!DeleteKey(stored.key)) return false;
        freed += stored.bytes;
    }
    return true;
}

StoreResult BatchKeyStore::StoreAll(const std::vector<std::string>& texts) {
    StoreResult result;
    if (!Begin()) return result;
    auto fail = [&](StoreStatus status) {
        Rollback();
        return StoreResult{status, {}};
    };
    const int64_t now = clock_();
    int64_t added = 0;
    for (const std::string& text : texts) {
        std::string key = ContentKey(text);
        const InsertOutcome outcome = InsertOrRefresh(key, text, now);
        if (outcome == InsertOutcome::KeyHoldsOther) LogError("map key store: key %s holds another text", key.c_str());
        if (outcome == InsertOutcome::KeyHoldsOther || outcome == InsertOutcome::Failed) {
            return fail(StoreStatus::Failed);
        }
        if (outcome == InsertOutcome::Inserted) added += static_cast<int64_t>(text.size());
        result.keys.push_back(std::move(key));
    }

    int64_t total = 0;
    int64_t freed = 0;
    if (!ReadTotal(total) || !PushOut(now - limits_.lifetimeSeconds, std::numeric_limits<int64_t>::max(),
                                      kExpiredPerBatch, freed)) {
        return fail(StoreStatus::Failed);
    }
    total += added - freed;
    if (total > limits_.maxBytes) {
        if (!PushOut(now - limits_.minLifetimeSeconds, total - limits_.maxBytes, kPushedOutPerBatch, freed)) {
            return fail(StoreStatus::Failed);
        }
        total -= freed;
    }
    // Only young keys are left: the batch is refused rather than theirs
    // pushed out. A batch that adds nothing (every text stored already) goes
    // through even then.
    if (total > limits_.maxBytes && added > 0) {
        LogError("map key store: full (%lld bytes of texts younger than their minimum lifetime); %zu texts refused",
                 static_cast<long long>(total - added), texts.size());
        return fail(StoreStatus::Full);
    }
    if (!WriteTotal(total < 0 ? 0 : total) || !Commit()) return StoreResult{};
    result.status = StoreStatus::Stored;
    return result;
}

}  // namespace hodomex

/*
 * Runs one checking thread per back-end and keeps the latest result where the broker can read it
 * without waiting for a probe. Start launches the threads and waits for the first round of checks;
 * after that each thread checks and pauses in turn until the destructor stops it. Results pass
 * through atomics, while the lock and condition serve the waiting and stopping.
 */
#include "servers/brokerd/backend_health.h"

#include <algorithm>
#include <chrono>

#include "base/configured_program.h"
#include "base/log.h"
#include "servers/daemon/status_request.h"

namespace hodomex {

HealthSettings ReadHealthSettings(const ConfiguredProgram& configuration) {
    HealthSettings settings;
    // Starting from the default keeps it when the key is absent; the clamp then bounds the value,
    // so a ProbeTimeout of 5 becomes 10.
    int32_t value = settings.timeoutMs;
    configuration.GetInt("ProbeTimeout", value, "BROKER");
    settings.timeoutMs = std::clamp<int32_t>(value, 10, 10000);
    value = settings.intervalMs;
    configuration.GetInt("ProbeInterval", value, "BROKER");
    settings.intervalMs = std::clamp<int32_t>(value, 10, 60000);
    return settings;
}

BackendHealth::BackendHealth(const BrokerPool& pool, HealthSettings settings)
    : poolName_(pool.Name()), settings_(settings) {
    for (const Backend& backend : pool.Backends()) {
        auto watch = std::make_unique<Watch>();
        watch->backend = backend;
        watches_.push_back(std::move(watch));
    }
}

BackendHealth::~BackendHealth() {
    {
        // Set under the lock, so a thread cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void BackendHealth::Start() {
    for (const std::unique_ptr<Watch>& watch : watches_) {
        threads_.emplace_back([this, &watch = *watch] { KeepChecking(watch); });
    }
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] {
        return stopping_ || std::all_of(watches_.begin(), watches_.end(),
                                        [](const std::unique_ptr<Watch>& watch) { return watch->checked.load(); });
    });
}

bool BackendHealth::IsServing(const Backend& backend) const {
    for (const std::unique_ptr<Watch>& watch : watches_) {
        if (watch->backend.host == backend.host && watch->backend.port == backend.port) return watch->serving;
    }
    return true;
}

void BackendHealth::Check(Watch& watch) {
    const bool serving = AnswersStatus(watch.backend.host, watch.backend.port, settings_.timeoutMs);
    const bool was = watch.serving.exchange(serving);
    // A first check that succeeds comes in here too but logs nothing, as the watch is not yet
    // marked checked.
    if (serving != was || !watch.checked) {
        if (!serving) {
            LogError("brokerd: %s back-end %s:%d gives no status answer within %d ms: no tickets name it",
                     poolName_.c_str(), watch.backend.host.c_str(), watch.backend.port, settings_.timeoutMs);
        } else if (watch.checked) {
            LogError("brokerd: %s back-end %s:%d answers again", poolName_.c_str(), watch.backend.host.c_str(),
                     watch.backend.port);
        }
    }
    // True only for the first check. Taking the lock before notifying means Start either sees the
    // flag or is already waiting.
    if (!watch.checked.exchange(true)) {
        std::lock_guard<std::mutex> guard(lock_);
        changed_.notify_all();
    }
}

void BackendHealth::KeepChecking(Watch& watch) {
    for (;;) {
        Check(watch);
        std::unique_lock<std::mutex> guard(lock_);
        // The pause follows the check, so with the defaults a hung back-end is tried about every
        // 1500 ms.
        if (changed_.wait_for(guard, std::chrono::milliseconds(settings_.intervalMs), [this] { return stopping_; })) {
            return;
        }
    }
}

}  // namespace hodomex

/*
 * Runs many clients against a server at once and turns their exchanges into one result. RunLoad
 * makes the clients on the calling thread, gives each its own thread and holds them at a shared
 * start line until the deadline is set. Each thread then writes only to its own tally, so the
 * exchange loop takes no lock; the tallies are summed and the latencies sorted after every thread
 * has joined.
 */
#include "servers/load_client/load_run.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hodomex {

namespace {

// The counts are indexed by the numeric value of LoadOutcome, so a fifth outcome needs a larger
// array and one more sum in RunLoad.
struct ClientTally {
    int64_t counts[4] = {0, 0, 0, 0};
    std::vector<double> latenciesMs;
};

// Holds every client until all threads exist, so that they start together.
class StartLine {
public:
    explicit StartLine(int expected) : expected_(expected) {}
    // The last arrival wakes the others; the predicate keeps a spurious wakeup from letting a
    // client through early.
    void Arrive() {
        std::unique_lock<std::mutex> guard(lock_);
        if (++arrived_ == expected_) {
            open_.notify_all();
            return;
        }
        open_.wait(guard, [this] { return arrived_ >= expected_; });
    }

private:
    std::mutex lock_;
    std::condition_variable open_;
    int expected_;
    int arrived_ = 0;
};

}  // namespace

// Takes the nearest rank without interpolating; the input must be in ascending order. For 160
// values and a share of 0.99 the rank is ceil(158.4) = 159, so index 158. The clamp gives a share
// of 0 the first value.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const double rank = std::ceil(share * static_cast<double>(sorted.size()));
    const size_t index = std::clamp<size_t>(static_cast<size_t>(rank), 1, sorted.size()) - 1;
    return sorted[index];
}

LoadResult RunLoad(const LoadClientFactory& factory, const LoadOptions& options) {
    using Clock = std::chrono::steady_clock;
    const int count = std::max(1, options.clients);
    std::vector<std::unique_ptr<LoadClient>> clients;
    clients.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) clients.push_back(factory(i));

    std::vector<ClientTally> tallies(static_cast<size_t>(count));
    // The extra place is the calling thread's: the line stays closed until it has set the
    // deadline.
    StartLine startLine(count + 1);
    Clock::time_point deadline;  // set before the start line opens
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            LoadClient& client = *clients[static_cast<size_t>(i)];
            ClientTally& tally = tallies[static_cast<size_t>(i)];
            startLine.Arrive();
            for (int64_t n = 0;; ++n) {
                // The first exchange skips this check, so even a zero duration gives one exchange
                // per client.
                if (n > 0 && Clock::now() >= deadline) break;
                if (options.exchangesPerClient > 0 && n >= options.exchangesPerClient) break;
                const Clock::time_point start = Clock::now();
                const LoadOutcome outcome = client.Ask(n);
                tally.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                ++tally.counts[static_cast<int>(outcome)];
            }
        });
    }
    const Clock::time_point start = Clock::now();
    // Must precede Arrive, whose mutex makes the value visible to the clients that read it without
    // a lock.
    deadline = start + options.duration;
    startLine.Arrive();
    for (std::thread& thread : threads) thread.join();

    LoadResult result;
    result.clients = count;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> latencies;
    for (const ClientTally& tally : tallies) {
        result.correct += tally.counts[static_cast<int>(LoadOutcome::Correct)];
        result.lost += tally.counts[static_cast<int>(LoadOutcome::Lost)];
        result.failed += tally.counts[static_cast<int>(LoadOutcome::Failed)];
        result.crossed += tally.counts[static_cast<int>(LoadOutcome::Crossed)];
        latencies.insert(latencies.end(), tally.latenciesMs.begin(), tally.latenciesMs.end());
    }
    result.exchanges = static_cast<int64_t>(latencies.size());
    std::sort(latencies.begin(), latencies.end());
    result.p50Ms = Percentile(latencies, 0.50);
    result.p90Ms = Percentile(latencies, 0.90);
    result.p99Ms = Percentile(latencies, 0.99);
    result.maxMs = latencies.empty() ? 0 : latencies.back();
    return result;
}

}  // namespace hodomex

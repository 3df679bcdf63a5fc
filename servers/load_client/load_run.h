// RunLoad: many clients at once against one server, each on its own thread
// with its own connection per exchange, for a bounded time. Every client
// asks its own sequence of requests and judges each answer itself, so that
// an answer that went missing, failed, or belongs to another request is
// counted as such.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hodomex {

// What one exchange came to.
enum class LoadOutcome {
    Correct,  // the answer to this very request
    Lost,     // no answer: refused, closed, timed out or unreadable
    Failed,   // an answer, but an error or one that belongs to no request
    Crossed,  // the answer to another request
};

// One client: asks its n-th request and judges the answer. Called from the
// client's own thread only.
class LoadClient {
public:
    virtual ~LoadClient() = default;
    virtual LoadOutcome Ask(int64_t n) = 0;
};

struct LoadOptions {
    int clients = 200;
    std::chrono::milliseconds duration{1000};
    // Each client stops after this many exchanges (0: only time bounds it);
    // every client asks at least one.
    int64_t exchangesPerClient = 0;
};

struct LoadResult {
    int clients = 0;
    int64_t exchanges = 0;
    int64_t correct = 0;
    int64_t lost = 0;
    int64_t failed = 0;
    int64_t crossed = 0;
    double seconds = 0;
    // Latency of one exchange in milliseconds, over all of them.
    double p50Ms = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;

    double PerSecond() const { return seconds > 0 ? static_cast<double>(exchanges) / seconds : 0; }
    bool AllCorrect() const { return exchanges > 0 && correct == exchanges; }
};

// Makes client number `index` (0 to clients - 1); called on the calling
// thread before any client starts.
using LoadClientFactory = std::function<std::unique_ptr<LoadClient>(int index)>;

// Starts every client at once, runs them until the time is up (each
// finishes the exchange it is in) and sums their counts.
LoadResult RunLoad(const LoadClientFactory& factory, const LoadOptions& options);

// The value below which the given share (0 to 1) of the sorted values lie.
double Percentile(const std::vector<double>& sorted, double share);

}  // namespace hodomex

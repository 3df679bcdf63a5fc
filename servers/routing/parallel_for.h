// A plain parallel loop over std::thread for the data build: the indices of
// one loop are handed out in small chunks to a fixed number of workers (the
// calling thread is one of them), and the loop returns when all are done.
// Each call to `body(index, worker)` gets the worker's number, so that a
// worker can use scratch state of its own without locks.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace hodomex::routing {

// The number of workers the build uses: the processors this process may run
// on (fewer than the machine has under taskset or a container's limit).
inline unsigned BuildWorkerCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

template <typename Body>
void ParallelFor(size_t count, unsigned workers, const Body& body) {
    // A few items may still be much work each (a node in the dense top of
    // a hierarchy): only a single one runs here without threads.
    workers = static_cast<unsigned>(std::min<size_t>(workers, count));
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) body(i, 0u);
        return;
    }
    const size_t chunk = std::clamp<size_t>(count / (size_t{workers} * 16), 1, 256);
    std::atomic<size_t> next{0};
    auto run = [&](unsigned worker) {
        for (size_t begin = next.fetch_add(chunk); begin < count; begin = next.fetch_add(chunk))
            for (size_t i = begin; i < std::min(count, begin + chunk); ++i) body(i, worker);
    };
    std::vector<std::jthread> threads;
    threads.reserve(workers - 1);
    for (unsigned worker = 1; worker < workers; ++worker) threads.emplace_back(run, worker);
    run(0);
}

}  // namespace hodomex::routing

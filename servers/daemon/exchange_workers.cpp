/*
 * Runs handlers on a fixed set of threads between two queues, jobs_ and done_, which share one
 * mutex with the counters. Submit wakes one thread; it serves the request without the lock, queues
 * the result and then writes the wake byte, so the reader of the pipe finds the answer already
 * there.
 */
#include "servers/daemon/exchange_workers.h"

#include <unistd.h>

#include <exception>
#include <utility>

namespace hodomex {

ExchangeWorkers::ExchangeWorkers(int threads, int wakeFd) : wakeFd_(wakeFd) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

// Requests still queued are served before the threads end, so destruction can take as long as they
// do.
ExchangeWorkers::~ExchangeWorkers() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ExchangeWorkers::Submit(ExchangeJob job) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

std::vector<ExchangeDone> ExchangeWorkers::TakeDone() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(done_, {});
}

int ExchangeWorkers::Waiting() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(jobs_.size());
}

int ExchangeWorkers::Busy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return busy_;
}

void ExchangeWorkers::Work() {
    for (;;) {
        ExchangeJob job;
        {
            std::unique_lock<std::mutex> guard(lock_);
            ready_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and every request was answered
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
        }
        // The report moves over before Serve runs, so what the handler had filled in survives an
        // exception, while the answer stays empty.
        ExchangeDone done{job.connection, {}, std::move(job.report)};
        {
            ClientStream stream(std::move(job.request));
            try {
                job.handler->Serve(stream, done.report);
                done.answer = stream.TakeAnswer();
            } catch (const std::exception& error) {
                // One request that cannot be answered (say, out of memory)
                // closes its own connection, unanswered, not the daemon.
                done.report.outcome = std::string("failed: ") + error.what();
            }
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            // The count falls in the same locked step that queues the answer, so a finished
            // request is not still counted as busy.
            --busy_;
            done_.push_back(std::move(done));
        }
        const char byte = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t written = write(wakeFd_, &byte, 1);
    }
}

}  // namespace hodomex

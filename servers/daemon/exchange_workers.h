// ExchangeWorkers: the pool of threads that answer whole requests. The
// event loop hands in a request's bytes with its handler; a worker runs the
// handler over them and hands the answer back, writing a byte to the wake
// channel so that the event loop sends it. Workers never touch a socket.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/daemon/exchange_handler.h"

namespace hodomex {

struct ExchangeJob {
    uint64_t connection = 0;
    ExchangeHandler* handler = nullptr;
    std::string request;
    ExchangeReport report;
};

struct ExchangeDone {
    uint64_t connection = 0;
    std::string answer;
    ExchangeReport report;
};

class ExchangeWorkers {
public:
    // `wakeFd` is written one byte whenever answers are ready.
    ExchangeWorkers(int threads, int wakeFd);
    ~ExchangeWorkers();
    ExchangeWorkers(const ExchangeWorkers&) = delete;
    ExchangeWorkers& operator=(const ExchangeWorkers&) = delete;

    void Submit(ExchangeJob job);
    // The answers ready so far.
    std::vector<ExchangeDone> TakeDone();
    // Requests not yet taken by a worker, and workers answering one.
    int Waiting() const;
    int Busy() const;

private:
    void Work();

    int wakeFd_;
    mutable std::mutex lock_;
    std::condition_variable ready_;
    std::deque<ExchangeJob> jobs_;
    std::vector<ExchangeDone> done_;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace hodomex

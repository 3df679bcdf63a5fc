/*
 * Runs all socket work on one thread around a level-triggered epoll set. An accepted client
 * becomes an entry in connections_, and after anything happens to it Advance must run: it submits
 * a whole request to the workers, registers the events wanted next, or removes the closed
 * connection. Workers send answers back through a queue and a pipe that wakes the loop. Deadlines
 * need no timer, since they set the wait's length and are checked after each batch of events. Once
 * stopped, the loop goes on until the last connection has ended.
 */
#include "servers/daemon/event_loop.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/log.h"
#include "servers/daemon/status_request.h"

namespace hodomex {

namespace {

constexpr uint64_t kStopTag = 0;
constexpr uint64_t kDoneTag = 1;
constexpr uint64_t kFirstPortTag = 2;
// Tags 2 to 65535 are indexes into the ports, offset by 2; connection ids start at 65536 and count
// up, so a tag alone tells what an event belongs to.
constexpr uint64_t kFirstConnectionTag = 1u << 16;
constexpr int kEventsPerWait = 256;
// Descriptors beside the connections: ports, pipes, epoll, logs, data files.
constexpr rlim_t kSpareDescriptors = 64;

const DebugLog& ExchangeLog() {
    static const DebugLog log;
    return log;
}

// The descriptor must be non-blocking, or the read after the last byte would hang the loop.
// Without draining, level-triggered epoll would report the pipe again at once.
void DrainPipe(int fd) {
    char drain[256];
    while (read(fd, drain, sizeof drain) > 0) {
    }
}

// The connection cap must fit under the process's descriptor limit: the
// soft limit is raised toward the hard one as far as the cap needs, and a
// cap that still does not fit is lowered to what does (logged).
int FitToDescriptorLimit(int maxConnections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return maxConnections;
    const rlim_t wanted = static_cast<rlim_t>(maxConnections) + kSpareDescriptors;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= wanted) return maxConnections;
    // With a cap of 2048, 2112 descriptors are wanted; a hard limit of 1024 leaves 1024 - 64 = 960
    // connections.
    const int fits = limit.rlim_cur > kSpareDescriptors * 2 ? static_cast<int>(limit.rlim_cur - kSpareDescriptors) : 64;
    LogError("MaxConnections %d lowered to %d: the descriptor limit is %llu", maxConnections, fits,
             static_cast<unsigned long long>(limit.rlim_cur));
    return fits;
}

}  // namespace

EventLoop::EventLoop(const DaemonSettings& settings, std::vector<ServedPort>& ports, int stopFd,
                     std::atomic<int64_t>& served)
    : settings_(settings),
      ports_(ports),
      stopFd_(stopFd),
      served_(served),
      caps_(FitToDescriptorLimit(settings.limits.maxConnections), settings.limits.maxPeerConnections),
      budget_(settings.limits.maxBufferedBytes),
      nextId_(kFirstConnectionTag) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (pipe2(donePipe_, O_CLOEXEC | O_NONBLOCK) != 0) donePipe_[0] = donePipe_[1] = -1;
}

EventLoop::~EventLoop() {
    // Joined first, because a worker still finishing a request writes to the done pipe closed
    // below.
    workers_.reset();
    connections_.clear();
    for (int fd : donePipe_) {
        if (fd >= 0) close(fd);
    }
    if (epoll_ >= 0) close(epoll_);
}

bool EventLoop::Watch(int fd, uint64_t tag) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = tag;
    return epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0;
}

int EventLoop::Run() {
    if (epoll_ < 0 || donePipe_[0] < 0 || !Watch(stopFd_, kStopTag) || !Watch(donePipe_[0], kDoneTag)) {
        LogError("can't make the event loop");
        return 1;
    }
    for (size_t i = 0; i < ports_.size(); ++i) {
        if (!Watch(ports_[i].socket.Fd(), kFirstPortTag + i)) {
            LogError("can't watch a listening port");
            return 1;
        }
    }
    // Started only after every descriptor is watched, so the failure returns above leave no
    // threads behind.
    workers_ = std::make_unique<ExchangeWorkers>(settings_.threads, donePipe_[1]);
    std::vector<epoll_event> events(kEventsPerWait);
    while (!stopping_ || !connections_.empty()) {
        const int ready = epoll_wait(epoll_, events.data(), kEventsPerWait, MsToNextDue(Clock::now()));
        // A wait interrupted by a signal leaves ready at -1: the event loop below is skipped, but
        // due times are still checked.
        if (ready < 0 && errno != EINTR) {
            LogError("epoll_wait failed");
            break;
        }
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < ready; ++i) {
            const uint64_t tag = events[i].data.u64;
            if (tag == kStopTag) {
                StopListening(now);
            } else if (tag == kDoneTag) {
                TakeAnswers(now);
            } else if (tag < kFirstConnectionTag) {
                // A stop event earlier in the same batch may already have closed this port.
                if (!stopping_) AcceptAll(ports_[tag - kFirstPortTag], now);
            } else {
                const auto found = connections_.find(tag);
                // An earlier event in this batch, such as a worker's answer, may have ended the
                // connection. Ids are not reused, so a stale tag cannot reach a newer client.
                if (found == connections_.end()) continue;
                ClientConnection& connection = *found->second.connection;
                connection.OnEvents(events[i].events, now);
                Advance(tag, connection, now);
            }
        }
        RunDueTimes(now);
    }
    // Every connection has ended; the workers have nothing left.
    workers_.reset();
    DrainPipe(stopFd_);
    return 0;
}

void EventLoop::StopListening(Clock::time_point now) {
    DrainPipe(stopFd_);
    // Further stop bytes are only drained; the ports are closed once.
    if (stopping_) return;
    stopping_ = true;
    for (ServedPort& port : ports_) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, port.socket.Fd(), nullptr);
        port.socket.Close();
    }
    for (auto& [id, watched] : connections_) watched.connection->CutRequestTime(now);
}

// Accepts until the non-blocking socket yields no more; clients still queued after that are
// reported by the next wait.
void EventLoop::AcceptAll(ServedPort& port, Clock::time_point now) {
    for (;;) {
        std::string peer;
        uint32_t address = 0;
        const int client = port.socket.Accept(peer, address);
        if (client < 0) return;
        // Each successful Admit is paired with the Release in Finish; a refused client never gets
        // an entry, so it is just closed.
        if (!caps_.Admit(address, peer, port.handler->Name())) {
            close(client);
            continue;
        }
        const uint64_t id = nextId_++;
        auto connection =
            std::make_unique<ClientConnection>(client, std::move(peer), address, *port.handler, settings_.limits, budget_, now);
        // Taken before the pointer is moved into the map. The connection lives on the heap, so the
        // reference holds even if the map rehashes.
        ClientConnection& added = *connection;
        connections_.emplace(id, Watched{std::move(connection), 0});
        // The request may have come with the handshake already.
        added.OnEvents(EPOLLIN, now);
        Advance(id, added, now);
    }
}

void EventLoop::TakeAnswers(Clock::time_point now) {
    // Drained before the answers are taken. The other way round, an answer queued between the two
    // steps would lose its wake-up byte and sit unsent.
    DrainPipe(donePipe_[0]);
    for (ExchangeDone& done : workers_->TakeDone()) {
        const auto found = connections_.find(done.connection);
        // The connection may have ended while the worker was busy; its answer is then dropped.
        if (found == connections_.end()) continue;
        ClientConnection& connection = *found->second.connection;
        connection.Answer(std::move(done.answer), std::move(done.report), now);
        Advance(done.connection, connection, now);
    }
}

void EventLoop::RunDueTimes(Clock::time_point now) {
    // Ids are collected first because Advance may erase from connections_, which would invalidate
    // the iterator. It erases only the id it is given, so the later lookups still succeed.
    std::vector<uint64_t> due;
    for (const auto& [id, watched] : connections_) {
        if (watched.connection->NextDue() <= now) due.push_back(id);
    }
    for (uint64_t id : due) {
        ClientConnection& connection = *connections_.at(id).connection;
        connection.OnTime(now);
        Advance(id, connection, now);
    }
}

// Scans all connections for the earliest due time. One due in 2.4 ms gives 3, one overdue gives 0,
// and none at all gives -1, which makes epoll_wait wait without limit.
int EventLoop::MsToNextDue(Clock::time_point now) const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [id, watched] : connections_) next = std::min(next, watched.connection->NextDue());
    if (next == Clock::time_point::max()) return -1;
    if (next <= now) return 0;
    // Rounded up, so that the wait does not end just before the time.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
}

void EventLoop::Advance(uint64_t id, ClientConnection& connection, Clock::time_point now) {
    if (connection.CurrentPhase() == ClientConnection::Phase::Ready) {
        // Answered on the loop's own thread, so status is available even when all workers are
        // busy.
        if (connection.IsStatusRequest()) {
            ExchangeReport report = connection.Report();
            report.code = kStatusRequestCode;
            const DaemonStatus status{workers_->Waiting(), workers_->Busy()};
            const std::string request = connection.TakeRequest();
            connection.Answer(StatusAnswer(request, connection.Handler().Name(), status), std::move(report), now);
        } else {
            // The job carries the id rather than a pointer to the connection, which may be gone
            // when the answer returns.
            workers_->Submit(ExchangeJob{id, &connection.Handler(), connection.TakeRequest(), connection.Report()});
        }
    }
    Watched& watched = connections_.at(id);
    if (connection.CurrentPhase() == ClientConnection::Phase::Closed) {
        // Its socket is closed, which took it out of the epoll set.
        Finish(connection, now);
        // This destroys the connection, so callers must not use their reference after Advance.
        connections_.erase(id);
        return;
    }
    const uint32_t wanted = connection.WantedEvents();
    if (wanted == watched.events) return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = id;
    // A stored mask of 0 means not in the epoll set: 0 to EPOLLIN adds, EPOLLIN to EPOLLOUT
    // modifies, and EPOLLIN to 0 removes. Removal matters because epoll reports errors and
    // hang-ups even for an empty mask.
    const int operation = watched.events == 0 ? EPOLL_CTL_ADD : wanted == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD;
    epoll_ctl(epoll_, operation, connection.Socket(), &event);
    watched.events = wanted;
}

// Runs once per admitted connection, before it is erased. The cap's place is given back in every
// case, but only real exchanges are counted and logged.
void EventLoop::Finish(ClientConnection& connection, Clock::time_point now) {
    caps_.Release(connection.Address());
    if (!connection.IsExchange()) return;
    ++served_;
    const ExchangeReport& report = connection.Report();
    LogPrintf(ExchangeLog(), "%s %s code %d/%d: %s (%lld ms, %lld bytes in)", connection.Handler().Name(),
              report.peer.c_str(), report.code, report.parameter,
              report.outcome.empty() ? "closed" : report.outcome.c_str(),
              static_cast<long long>(connection.Age(now).count()),
              static_cast<long long>(connection.BytesReceived()));
}

}  // namespace hodomex

/*
 * Lends idle queries, the last returned first, and takes them back when their lease ends.
 */
#include "servers/routed/route_query_pool.h"

namespace hodomex {

RouteQueryPool::Lease RouteQueryPool::Borrow() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!idle_.empty()) {
            std::unique_ptr<routing::RouteQuery> query = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(query));
        }
    }
    // Built outside the lock, so other exchanges need not wait. Nothing limits the number, so the
    // pool grows to the most leases held at once.
    return Lease(*this, std::make_unique<routing::RouteQuery>(router_));
}

void RouteQueryPool::Return(std::unique_ptr<routing::RouteQuery> query) {
    if (!query) return;
    std::lock_guard<std::mutex> guard(lock_);
    idle_.push_back(std::move(query));
}

}  // namespace hodomex

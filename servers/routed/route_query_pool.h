// RouteQueryPool: the search state of route queries (a RouteQuery holds
// arrays the size of the graph) made once and lent to one exchange at a
// time, so that concurrent exchanges never share one and no exchange pays
// for building one after the first few.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "servers/routing/router.h"

namespace hodomex {

class RouteQueryPool {
public:
    explicit RouteQueryPool(const routing::Router& router) : router_(router) {}

    class Lease {
    public:
        Lease(RouteQueryPool& pool, std::unique_ptr<routing::RouteQuery> query)
            : pool_(pool), query_(std::move(query)) {}
        ~Lease() { pool_.Return(std::move(query_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        routing::RouteQuery& operator*() { return *query_; }
        routing::RouteQuery* operator->() { return query_.get(); }

    private:
        RouteQueryPool& pool_;
        std::unique_ptr<routing::RouteQuery> query_;
    };

    Lease Borrow();

private:
    void Return(std::unique_ptr<routing::RouteQuery> query);

    const routing::Router& router_;
    std::mutex lock_;
    std::vector<std::unique_ptr<routing::RouteQuery>> idle_;
};

}  // namespace hodomex

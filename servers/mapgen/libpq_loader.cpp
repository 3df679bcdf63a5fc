/*
 * Binds libpq at run time, so a program that never opens a PostgreSQL store can run without the
 * library installed. LoadLibPq fills one table of function pointers on first use and hands out the
 * same table afterwards.
 */
#include "servers/mapgen/libpq_loader.h"

#include <dlfcn.h>

#include "base/log.h"

namespace hodomex {

namespace {

// The soname of libpq's stable interface.
constexpr const char* kLibraryName = "libpq.so.5";

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) LogError("map key store: %s lacks %s", kLibraryName, name);
    return function != nullptr;
}

// The library is never closed, so the pointers stay valid for the life of the process. Resolving
// stops at the first absent function, and a partly filled table is never handed out.
bool Load(LibPq& pq) {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        LogError("map key store: cannot load %s: %s", kLibraryName, dlerror());
        return false;
    }
    return Resolve(library, "PQconnectdb", pq.connectdb) && Resolve(library, "PQstatus", pq.status) &&
           Resolve(library, "PQerrorMessage", pq.errorMessage) && Resolve(library, "PQfinish", pq.finish) &&
           Resolve(library, "PQexec", pq.exec) && Resolve(library, "PQexecParams", pq.execParams) &&
           Resolve(library, "PQresultStatus", pq.resultStatus) && Resolve(library, "PQcmdTuples", pq.cmdTuples) &&
           Resolve(library, "PQntuples", pq.ntuples) && Resolve(library, "PQgetvalue", pq.getvalue) &&
           Resolve(library, "PQgetlength", pq.getlength) && Resolve(library, "PQclear", pq.clear);
}

}  // namespace

// The outcome is kept, failure included: a later call does not try again.
const LibPq* LoadLibPq() {
    static LibPq pq{};
    static const bool loaded = Load(pq);
    return loaded ? &pq : nullptr;
}

}  // namespace hodomex

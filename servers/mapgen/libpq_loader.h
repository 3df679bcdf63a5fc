// libpq, loaded only when the PostgreSQL key store is chosen. Linking it
// would load it, and the Kerberos, LDAP and TLS libraries it needs, into
// every CGI process of the map server, which costs more than drawing a map;
// most deployments use the embedded SQLite store and never need it.
#pragma once

#include <libpq-fe.h>

namespace hodomex {

struct LibPq {
    decltype(&::PQconnectdb) connectdb;
    decltype(&::PQstatus) status;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQfinish) finish;
    decltype(&::PQexec) exec;
    decltype(&::PQexecParams) execParams;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQcmdTuples) cmdTuples;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQgetlength) getlength;
    decltype(&::PQclear) clear;
};

// The library's functions, loaded on first use and kept for the process
// (a loaded library holds no request state); null when it cannot be loaded
// (logged).
const LibPq* LoadLibPq();

}  // namespace hodomex

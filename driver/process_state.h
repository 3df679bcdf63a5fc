// The process-wide objects of the program: the @GEO_ function registry, the
// registry of live map requests, the map key client and map URL settings,
// the live count of POI category records and the two logs. A CGI process
// serves one request and exits; a long-lived process calls
// ResetProcessState between requests, once the previous request's
// application object is gone, so that each request starts as a fresh process
// would. The kept copies of files (base/kept_files.h) stay: they hold what
// the files hold, whichever request reads them.
#pragma once

namespace hodomex {

void ResetProcessState();

}  // namespace hodomex

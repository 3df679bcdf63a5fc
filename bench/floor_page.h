/* The floor's page: a CGI header and 2 KB of HTML. The CGI floor writes it
 * through stdio (one write as the process ends); the FastCGI floor sends
 * the same bytes once per request. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The page, header included; `length` receives its size. */
const char* FloorPageText(size_t* length);
void WriteFloorPage(void);

#ifdef __cplusplus
}
#endif

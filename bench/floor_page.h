/* The floor's page: a CGI header and 2 KB of HTML, written through stdio
 * (one write as the process ends). */
#pragma once

void WriteFloorPage(void);

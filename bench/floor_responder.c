/* The floor of a FastCGI request: a trivial libfcgi responder that answers
 * every request with the floor CGI's page. Started as a CGI it writes the
 * page once, so that the benchmark can check it before timing it. */
#include <fcgiapp.h>

#include "bench/floor_page.h"

int main(void) {
    if (FCGX_IsCGI()) {
        WriteFloorPage();
        return 0;
    }
    size_t length;
    const char* page = FloorPageText(&length);
    FCGX_Request request;
    if (FCGX_Init() != 0 || FCGX_InitRequest(&request, 0, 0) != 0) return 1;
    while (FCGX_Accept_r(&request) >= 0) FCGX_PutStr(page, (int)length, request.out);
    return 0;
}

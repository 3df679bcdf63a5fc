/* The floor of a CGI request: a trivial static program that writes a 2 KB
 * page. Whole-process figures of hodomex are reported against it. */
#include "bench/floor_page.h"

int main(void) {
    WriteFloorPage();
    return 0;
}

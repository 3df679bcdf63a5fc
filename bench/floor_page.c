#include "bench/floor_page.h"

#include <stdio.h>
#include <string.h>

void WriteFloorPage(void) {
    char line[81];
    memset(line, 'x', 79);
    line[79] = '\n';
    line[80] = '\0';
    fputs("Content-type: text/html\n\n<html><body><pre>\n", stdout);
    for (int i = 0; i < 25; ++i) fputs(line, stdout);
    fputs("</pre></body></html>\n", stdout);
}

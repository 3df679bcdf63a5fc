/* The floor of a CGI request: a trivial static program that writes a 2 KB
 * page. Whole-process figures of hodomex are reported against it. */
#include <stdio.h>
#include <string.h>

int main(void) {
    char line[81];
    memset(line, 'x', 79);
    line[79] = '\n';
    line[80] = '\0';
    fputs("Content-type: text/html\n\n<html><body><pre>\n", stdout);
    for (int i = 0; i < 25; ++i) fputs(line, stdout);
    fputs("</pre></body></html>\n", stdout);
    return 0;
}

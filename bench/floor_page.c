/*
 * Lays out one fixed page in static storage on the first call, then hands the same bytes to later
 * callers.
 */
#include "bench/floor_page.h"

#include <stdio.h>
#include <string.h>

enum { kLines = 25, kLineLength = 80 };

static const char kHead[] = "Content-type: text/html\n\n<html><body><pre>\n";
static const char kTail[] = "</pre></body></html>\n";

const char* FloorPageText(size_t* length) {
    /* Room for the tail's NUL but not the head's, which would cut the text short. */
    static char page[sizeof kHead - 1 + kLines * kLineLength + sizeof kTail];
    static size_t size;
    if (size == 0) {
        char* at = page;
        memcpy(at, kHead, sizeof kHead - 1);
        at += sizeof kHead - 1;
        for (int i = 0; i < kLines; ++i, at += kLineLength) {
            memset(at, 'x', kLineLength - 1);
            at[kLineLength - 1] = '\n';
        }
        memcpy(at, kTail, sizeof kTail);
        /* Leaves out the NUL: 25 * 80 = 2000 filler bytes plus head and tail. */
        size = (size_t)(at - page) + sizeof kTail - 1;
    }
    *length = size;
    return page;
}

void WriteFloorPage(void) {
    size_t length;
    const char* page = FloorPageText(&length);
    fwrite(page, 1, length, stdout);
}

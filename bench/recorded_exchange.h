/* One server exchange of the trip page as the exchange floor replays it:
 * the time-out the page sets on the socket, the request exactly as the page
 * sends it (the bytes, cut into the same sends) and what the answer must be.
 * bench/exchange_floor_bytes.h holds the trip page's three, recorded from
 * its own calls (make exchange-floor-bytes). */
#pragma once

enum { kRecordedEndBytes = 32, kMostSends = 8 };

struct RecordedExchange {
    const char* name;
    /* SO_RCVTIMEO, and SO_SNDTIMEO while connecting, in seconds. */
    int timeoutSeconds;
    const char* request;
    int sendCount;
    int sendSizes[kMostSends];
    /* Record answers end after answerSize bytes; an HTTP answer ends when
     * the server closes the connection. */
    int answerUntilClose;
    int answerSize;
    /* The answer's first and last min(kRecordedEndBytes, answerSize) bytes. */
    char answerHead[kRecordedEndBytes];
    char answerTail[kRecordedEndBytes];
};

/*
 * Maps a server's return code to a fixed text with a plain switch. The results are string
 * literals, so the pointer is never null, stays valid for the whole run and must not be freed.
 */
#include "protocol/return_code_text.h"

namespace hodomex {

const char* ReturnCodeText(int32_t returnCode) {
    switch (returnCode) {
        case 0: return "";
        case 1000: return "Request Failed: KXTP Version Mismatch";
        case 1100: return "Request Failed: error drawing map";
        case 1200: return "Request Failed: error performing spatial search";
        case 1300: return "Request Failed: error performing text search";
        case 1400: return "Request Failed: error performing geocode";
        case 1500: return "Request Failed: Invalid or Expired Ticket";
        case 1600: return "Request Failed: server not capable of geocoding";
        // Only exact codes match: 1001 ends up here, not at the text for 1000.
        default: return "Request Failed: unknown return code from server";
    }
}

}  // namespace hodomex

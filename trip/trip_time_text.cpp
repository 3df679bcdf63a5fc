/*
 * Splits the minutes by 60 and picks a layout that omits a zero part.
 */
#include "trip/trip_time_text.h"

namespace hodomex {

String FormatTripTime(int32_t totalMinutes) {
    // Without this, -5 would print as "-5 minutes".
    if (totalMinutes < 0) totalMinutes = 0;
    const int hours = totalMinutes / 60;
    const int minutes = totalMinutes % 60;
    const char* minuteWord = minutes == 1 ? "minute" : "minutes";
    const char* hourWord = hours > 1 ? "hours" : "hour";

    String text;
    // Testing hours first keeps 0 printable; 125 gives "2 hours, 5 minutes".
    if (hours == 0) text.Format("%d %s", minutes, minuteWord);
    else if (minutes != 0) text.Format("%d %s, %d %s", hours, hourWord, minutes, minuteWord);
    else text.Format("%d %s", hours, hourWord);
    return text;
}

}  // namespace hodomex

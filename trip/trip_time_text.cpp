/*
 * Splits a total in minutes into hours and minutes and words it with the given singular and plural
 * forms, English ones by default.
 */
#include "trip/trip_time_text.h"

#include "services/message_dictionary.h"

namespace hodomex {

TripTimeWords EnglishTripTimeWords() { return {"hour", "hours", "minute", "minutes"}; }

TripTimeWords DictionaryTripTimeWords(const MessageDictionary& messages) {
    return {messages.GetMessage(kHourMessage), messages.GetMessage(kHoursMessage),
            messages.GetMessage(kMinuteMessage), messages.GetMessage(kMinutesMessage)};
}

String FormatTripTime(int32_t totalMinutes) { return FormatTripTime(totalMinutes, EnglishTripTimeWords()); }

String FormatTripTime(int32_t totalMinutes, const TripTimeWords& words) {
    if (totalMinutes < 0) totalMinutes = 0;
    const int hours = totalMinutes / 60;
    const int minutes = totalMinutes % 60;
    // Both choices are members of words, so the pointer stays valid; 0 takes the plural.
    const char* minuteWord = (minutes == 1 ? words.minute : words.minutes).c_str();
    const char* hourWord = (hours > 1 ? words.hours : words.hour).c_str();

    String text;
    // 150 gives "2 hours, 30 minutes" and 120 just "2 hours".
    if (hours == 0) text.Format("%d %s", minutes, minuteWord);
    else if (minutes != 0) text.Format("%d %s, %d %s", hours, hourWord, minutes, minuteWord);
    else text.Format("%d %s", hours, hourWord);
    return text;
}

}  // namespace hodomex

// The trip's total time as the result page shows it: "1 hour, 1 minute",
// "2 hours", "0 minutes". The program's own text is always English; the
// same text in another language's words is made with that language's
// dictionary words (TripTimeWords). Hours may exceed 24 (no days).
#pragma once

#include <cstdint>

#include "base/text_string.h"

namespace hodomex {

class MessageDictionary;

// The text before any route result was accepted.
inline constexpr const char* kNoTripTimeText = "0.0";

// The dictionary messages that name hours and minutes, singular and
// plural, for the trip time in the page's language.
inline constexpr int32_t kHourMessage = 58;
inline constexpr int32_t kHoursMessage = 59;
inline constexpr int32_t kMinuteMessage = 60;
inline constexpr int32_t kMinutesMessage = 61;

struct TripTimeWords {
    String hour;
    String hours;
    String minute;
    String minutes;
};

TripTimeWords EnglishTripTimeWords();
TripTimeWords DictionaryTripTimeWords(const MessageDictionary& messages);

// A total that is not positive counts as 0 minutes.
String FormatTripTime(int32_t totalMinutes);
String FormatTripTime(int32_t totalMinutes, const TripTimeWords& words);

}  // namespace hodomex

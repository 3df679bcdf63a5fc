/*
 * Builds maneuver sentences by picking a phrase from a per-language table and filling the marks in
 * it. ManeuverSentence gets the table from PhrasesOf, chooses one phrase, replaces its marks in
 * turn, tidies the blanks and adds the full stop and the distance. The tables are constants, so a
 * sentence depends on its arguments alone. A new language needs an enumerator, a table and a case
 * in both PhrasesOf and LanguageOfNumber.
 */
#include "servers/routed/narrative_language.h"

#include <cstdio>

namespace hodomex {

namespace {

// Length of the two main phrase arrays and the bound for turn types, 0 to 13. Raising it without
// adding a phrase to each table leaves null pointers, which must not reach std::string.
constexpr int kTurnTypes = 14;

// The words of one language. In the phrases "{S}" stands for the street,
// "{D}" for the compass word and "{T}" for the part that names the next
// street (where the words need it inside the sentence; otherwise it goes
// last). A turn type's phrase "with street" is used when the maneuver names
// a street worth saying (for turns, straight on and keep left/right: only
// when the street changes), the other one otherwise. A turn or a keep left
// or right that stays on its named road says so with the phrase "staying".
std::string Number(int number) { return std::to_string(number); }

// 11 to 13 take "th" whatever their last digit, so the last two digits are looked at first: 111
// gives tens 11 and "111th", while 22 gives units 2 and "22nd".
std::string EnglishOrdinal(int number) {
    const int tens = number % 100, units = number % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    return Number(number) + suffix;
}
std::string FrenchOrdinal(int number) { return Number(number) + (number == 1 ? "re" : "e"); }
std::string GermanOrdinal(int number) { return Number(number) + "."; }
std::string ItalianOrdinal(int number) { return Number(number) + "ª"; }
std::string SpanishOrdinal(int number) { return Number(number) + ".ª"; }

// The tables fill this by position, so the order of fields and of entries matters: a phrase moved
// by one place speaks for another turn type without any compile error.
struct Phrases {
    const char* withStreet[kTurnTypes];
    const char* withoutStreet[kTurnTypes];
    const char* staying[4];     // turn right, turn left, keep right, keep left
    const char* roundabout[2];  // with street, without; "{N}" is the exit's ordinal
    std::string (*ordinal)(int number);
    const char* directions[8];  // compass codes 1 N, 2 NW, 3 NE, 4 S, 5 SE, 6 SW, 7 W, 8 E
    // Starts with a blank in each table, so it can follow the word before it directly, at the end
    // or at "{T}".
    const char* toward;         // "{S}" is the next street
    const char* distance;       // "{M}" is the distance in miles
    char decimalPoint;
};

const Phrases kEnglish = {
    {"Continue on {S}", "Turn right onto {S}", "Turn left onto {S}", "Go straight onto {S}", "Merge onto {S}",
     "Take the {S} exit", "Take the {S} exit", "Make a U-turn and proceed {D} on {S}", "Start out going {D} on {S}",
     "Take the {S} ferry", "Get off the ferry and proceed onto {S}", "Take the {S} ramp", "Keep right onto {S}",
     "Keep left onto {S}"},
    {"Continue", "Turn right", "Turn left", "Go straight", "Merge", "Take the exit", "Take the exit",
     "Make a U-turn and proceed {D}", "Start out going {D}", "Take the ferry", "Get off the ferry and proceed",
     "Take the ramp", "Keep right", "Keep left"},
    {"Turn right to stay on {S}", "Turn left to stay on {S}", "Keep right to stay on {S}", "Keep left to stay on {S}"},
    {"At the roundabout, take the {N} exit onto {S}", "At the roundabout, take the {N} exit"},
    EnglishOrdinal,
    {"north", "northwest", "northeast", "south", "southeast", "southwest", "west", "east"},
    " toward {S}",
    "Go {M} miles.",
    '.',
};

// The compass words carry their article, since "vers" is followed by "le nord" but "l'ouest"; the
// phrases therefore have none before "{D}".
const Phrases kFrench = {
    {"Continuez sur {S}", "Tournez à droite sur {S}", "Tournez à gauche sur {S}", "Continuez tout droit sur {S}",
     "Insérez-vous sur {S}", "Prenez la sortie {S}", "Prenez la sortie {S}",
     "Faites demi-tour et repartez vers {D} sur {S}", "Partez vers {D} sur {S}", "Prenez le bac {S}",
     "Quittez le bac et continuez sur {S}", "Prenez la bretelle {S}", "Serrez à droite sur {S}",
     "Serrez à gauche sur {S}"},
    {"Continuez", "Tournez à droite", "Tournez à gauche", "Continuez tout droit", "Insérez-vous", "Prenez la sortie",
     "Prenez la sortie", "Faites demi-tour et repartez vers {D}", "Partez vers {D}", "Prenez le bac",
     "Quittez le bac et continuez", "Prenez la bretelle", "Serrez à droite", "Serrez à gauche"},
    {"Tournez à droite pour rester sur {S}", "Tournez à gauche pour rester sur {S}",
     "Serrez à droite pour rester sur {S}", "Serrez à gauche pour rester sur {S}"},
    {"Au rond-point, prenez la {N} sortie sur {S}", "Au rond-point, prenez la {N} sortie"},
    FrenchOrdinal,
    {"le nord", "le nord-ouest", "le nord-est", "le sud", "le sud-est", "le sud-ouest", "l'ouest", "l'est"},
    " en direction de {S}",
    "Parcourez {M} miles.",
    ',',
};

// The verb closes the U-turn and start phrases, so "{T}" stands before it, with no blank of its
// own: "Richtung Norden auf Main St in Richtung Elm St losfahren".
const Phrases kGerman = {
    {"Weiter auf {S}", "Rechts abbiegen auf {S}", "Links abbiegen auf {S}", "Geradeaus weiter auf {S}",
     "Auffahren auf {S}", "Ausfahrt {S} nehmen", "Ausfahrt {S} nehmen",
     "Wenden und Richtung {D} auf {S}{T} weiterfahren", "Richtung {D} auf {S}{T} losfahren", "Fähre {S} nehmen",
     "Fähre verlassen und weiter auf {S}", "Auffahrt {S} nehmen", "Rechts halten auf {S}", "Links halten auf {S}"},
    {"Weiterfahren", "Rechts abbiegen", "Links abbiegen", "Geradeaus weiter", "Auffahren", "Ausfahrt nehmen",
     "Ausfahrt nehmen", "Wenden und Richtung {D}{T} weiterfahren", "Richtung {D}{T} losfahren", "Fähre nehmen",
     "Fähre verlassen und weiterfahren", "Auffahrt nehmen", "Rechts halten", "Links halten"},
    {"Rechts abbiegen, um auf {S} zu bleiben", "Links abbiegen, um auf {S} zu bleiben",
     "Rechts halten, um auf {S} zu bleiben", "Links halten, um auf {S} zu bleiben"},
    {"Im Kreisverkehr die {N} Ausfahrt auf {S} nehmen", "Im Kreisverkehr die {N} Ausfahrt nehmen"},
    GermanOrdinal,
    {"Norden", "Nordwesten", "Nordosten", "Süden", "Südosten", "Südwesten", "Westen", "Osten"},
    " in Richtung {S}",
    "{M} Meilen fahren.",
    ',',
};

const Phrases kItalian = {
    {"Proseguire su {S}", "Svoltare a destra in {S}", "Svoltare a sinistra in {S}", "Proseguire dritto su {S}",
     "Immettersi su {S}", "Prendere l'uscita {S}", "Prendere l'uscita {S}",
     "Fare inversione e proseguire verso {D} su {S}", "Partire verso {D} su {S}", "Prendere il traghetto {S}",
     "Scendere dal traghetto e proseguire su {S}", "Prendere la rampa {S}", "Tenere la destra su {S}",
     "Tenere la sinistra su {S}"},
    {"Proseguire", "Svoltare a destra", "Svoltare a sinistra", "Proseguire dritto", "Immettersi", "Prendere l'uscita",
     "Prendere l'uscita", "Fare inversione e proseguire verso {D}", "Partire verso {D}", "Prendere il traghetto",
     "Scendere dal traghetto e proseguire", "Prendere la rampa", "Tenere la destra", "Tenere la sinistra"},
    {"Svoltare a destra per restare su {S}", "Svoltare a sinistra per restare su {S}",
     "Tenere la destra per restare su {S}", "Tenere la sinistra per restare su {S}"},
    {"Alla rotonda prendere la {N} uscita su {S}", "Alla rotonda prendere la {N} uscita"},
    ItalianOrdinal,
    {"nord", "nord-ovest", "nord-est", "sud", "sud-est", "sud-ovest", "ovest", "est"},
    " in direzione di {S}",
    "Percorrere {M} miglia.",
    ',',
};

const Phrases kSpanish = {
    {"Continúe por {S}", "Gire a la derecha en {S}", "Gire a la izquierda en {S}", "Siga recto por {S}",
     "Incorpórese a {S}", "Tome la salida {S}", "Tome la salida {S}",
     "Cambie de sentido y continúe hacia el {D} por {S}", "Salga hacia el {D} por {S}", "Tome el ferry {S}",
     "Deje el ferry y continúe por {S}", "Tome la rampa {S}", "Manténgase a la derecha en {S}",
     "Manténgase a la izquierda en {S}"},
    {"Continúe", "Gire a la derecha", "Gire a la izquierda", "Siga recto", "Incorpórese", "Tome la salida",
     "Tome la salida", "Cambie de sentido y continúe hacia el {D}", "Salga hacia el {D}", "Tome el ferry",
     "Deje el ferry y continúe", "Tome la rampa", "Manténgase a la derecha", "Manténgase a la izquierda"},
    {"Gire a la derecha para seguir por {S}", "Gire a la izquierda para seguir por {S}",
     "Manténgase a la derecha para seguir por {S}", "Manténgase a la izquierda para seguir por {S}"},
    {"En la rotonda, tome la {N} salida hacia {S}", "En la rotonda, tome la {N} salida"},
    SpanishOrdinal,
    {"norte", "noroeste", "noreste", "sur", "sureste", "suroeste", "oeste", "este"},
    " en dirección a {S}",
    "Recorra {M} millas.",
    ',',
};

// There is no default case, so that a compiler can warn when a new enumerator is not handled;
// English, and a value outside the enumeration, reach the return at the end.
const Phrases& PhrasesOf(NarrativeLanguage language) {
    switch (language) {
        case NarrativeLanguage::French: return kFrench;
        case NarrativeLanguage::German: return kGerman;
        case NarrativeLanguage::Italian: return kItalian;
        case NarrativeLanguage::Spanish: return kSpanish;
        case NarrativeLanguage::English: break;
    }
    return kEnglish;
}

// The search resumes behind the inserted value, so a value containing the mark is not expanded
// again. The mark must not be empty, as it would then be found forever.
void ReplaceAll(std::string& text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
}

// Right, left, straight on, keep right and keep left. Other types, such as merges, exits and
// U-turns, name their street even when it is unchanged.
bool IsTurnLike(int type) { return type == 1 || type == 2 || type == 3 || type == 12 || type == 13; }

// Turns, straight on and keep left/right say the street only when it changes.
bool SaysStreet(const ManeuverWords& words, int type) {
    if (words.street.empty()) return false;
    return !IsTurnLike(type) || words.streetChanged;
}

// The phrase of a turn or keep left/right that stays on its named road, or
// null.
const char* StayingPhrase(const Phrases& phrases, const ManeuverWords& words, int type) {
    if (words.street.empty() || words.streetChanged) return nullptr;
    switch (type) {
        case 1: return phrases.staying[0];
        case 2: return phrases.staying[1];
        case 12: return phrases.staying[2];
        case 13: return phrases.staying[3];
        // Straight on has no staying phrase: type 3 on an unchanged Elm St ends here and, since
        // SaysStreet is false too, becomes plain "Go straight."
        default: return nullptr;
    }
}

std::string Miles(double miles, char decimalPoint) {
    char text[32];
    // One decimal would turn 0.04 into "0.0", so short distances get two. The limit is 0.095
    // because from about there two decimals would round to 0.10, and "0.1" says the same.
    snprintf(text, sizeof text, miles < 0.095 ? "%.2f" : "%.1f", miles);
    std::string result(text);
    for (char& c : result) {
        if (c == '.') c = decimalPoint;
    }
    return result;
}

}  // namespace

NarrativeLanguage LanguageOfNumber(uint32_t number) {
    switch (number) {
        case 2: return NarrativeLanguage::French;
        case 3: return NarrativeLanguage::German;
        case 4: return NarrativeLanguage::Italian;
        case 5: return NarrativeLanguage::Spanish;
        default: return NarrativeLanguage::English;
    }
}

std::string ManeuverSentence(const ManeuverWords& words, NarrativeLanguage language, bool detailed) {
    const Phrases& phrases = PhrasesOf(language);
    // An unknown turn type becomes 0, so type 42 on Main St reads "Continue on Main St." and the
    // phrase arrays are not indexed out of range.
    const int type = words.turnType >= 0 && words.turnType < kTurnTypes ? words.turnType : 0;
    const char* staying = StayingPhrase(phrases, words, type);
    // A roundabout exit outranks the turn type, and its street is named whether or not it changed.
    // Otherwise a right turn on an unchanged Elm St takes the staying phrase, and the bare phrase
    // is left for when no street is to be said.
    std::string sentence = words.roundaboutExit > 0 ? phrases.roundabout[words.street.empty() ? 1 : 0]
                           : staying                 ? staying
                           : SaysStreet(words, type) ? phrases.withStreet[type]
                                                     : phrases.withoutStreet[type];
    if (words.roundaboutExit > 0) ReplaceAll(sentence, "{N}", phrases.ordinal(words.roundaboutExit));
    const bool hasDirection = words.direction >= 1 && words.direction <= 8;
    // Codes outside 1 to 8, such as the default -1, put in nothing: "Start out going {D}" becomes
    // "Start out going ", whose last blank is dropped below.
    ReplaceAll(sentence, "{D}", hasDirection ? phrases.directions[words.direction - 1] : "");
    // The street goes in after the ordinal and the compass word, so a street name containing "{N}"
    // or "{D}" keeps that text.
    ReplaceAll(sentence, "{S}", words.street);
    std::string toward;
    // Only U-turns (7) and starts (8) name the next street, and not when a roundabout phrase was
    // chosen instead.
    if ((type == 7 || type == 8) && words.roundaboutExit == 0 && !words.towardStreet.empty()) {
        toward = phrases.toward;
        ReplaceAll(toward, "{S}", words.towardStreet);
    }
    // An empty toward is put in as well, which removes the mark from German sentences that have no
    // next street.
    if (sentence.find("{T}") != std::string::npos)
        ReplaceAll(sentence, "{T}", toward);
    else
        sentence += toward;
    // A missing compass word leaves a double blank or a trailing one.
    for (size_t at = sentence.find("  "); at != std::string::npos; at = sentence.find("  ")) sentence.erase(at, 1);
    while (!sentence.empty() && sentence.back() == ' ') sentence.pop_back();
    // Added after the trimming, so that no blank is left before it.
    sentence += '.';
    // Zero or negative miles add no second sentence. The distance phrase brings its own full stop.
    if (detailed && words.miles > 0) {
        std::string distance = phrases.distance;
        ReplaceAll(distance, "{M}", Miles(words.miles, phrases.decimalPoint));
        sentence += ' ';
        sentence += distance;
    }
    return sentence;
}

}  // namespace hodomex

#include "maps/scramble.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hodomex {

namespace {

// A grid of rows x columns characters, row by row.
struct Grid {
    std::string_view cells;
    int rows;
    int columns;
};

// Every letter and digit exactly once.
constexpr Grid kAlphanumeric{"k3vqa8"
                             "wz1pmf"
                             "t0jdu6"
                             "hrx4cb"
                             "n9gy2l"
                             "so7ei5",
                             6, 6};

// The punctuation that map texts carry most: entry separators, the escaped
// comma, signs of numbers and the characters of place names.
constexpr Grid kPunctuation{",:-;_"
                            "\\. '="
                            "(&)/!",
                            3, 5};

// Moves by position: 0 up, 1 right, 2 down, 3 left.
constexpr std::array<int, 4> kRowStep{-1, 0, 1, 0};
constexpr std::array<int, 4> kColumnStep{0, 1, 0, -1};

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char Lower(char c) { return IsUpper(c) ? static_cast<char>(c + 32) : c; }
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The neighbour of c in the grid, `direction` steps of the move table
// (negative: the opposite move), or nothing when c is not in the grid.
constexpr std::optional<char> Neighbour(const Grid& grid, char c, int direction, bool reverse) {
    const size_t at = grid.cells.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    const int sign = reverse ? -1 : 1;
    const int row = (static_cast<int>(at) / grid.columns + sign * kRowStep[direction] + grid.rows) % grid.rows;
    const int column =
        (static_cast<int>(at) % grid.columns + sign * kColumnStep[direction] + grid.columns) % grid.columns;
    return grid.cells[static_cast<size_t>(row * grid.columns + column)];
}

constexpr char ScrambleOne(char c, int direction) {
    if (!IsLetter(c) && !IsDigit(c)) return Neighbour(kPunctuation, c, direction, false).value_or(c);
    const char replacement = *Neighbour(kAlphanumeric, Lower(c), direction, false);
    if (!IsUpper(c)) return replacement;
    return IsDigit(replacement) ? static_cast<char>(replacement - 32) : Upper(replacement);
}

// ScrambleOne for every byte and position class, worked out by the
// compiler: scrambling a long map text is one look-up per byte.
constexpr std::array<std::array<char, 256>, 4> MakeScrambleTable() {
    std::array<std::array<char, 256>, 4> table{};
    for (int direction = 0; direction < 4; ++direction) {
        for (int byte = 0; byte < 256; ++byte) {
            table[static_cast<size_t>(direction)][static_cast<size_t>(byte)] =
                ScrambleOne(static_cast<char>(byte), direction);
        }
    }
    return table;
}
constexpr std::array<std::array<char, 256>, 4> kScrambleTable = MakeScrambleTable();

char ScrambleByTable(char c, int direction) {
    return kScrambleTable[static_cast<size_t>(direction)][static_cast<unsigned char>(c)];
}

char UnscrambleOne(char c, int direction) {
    if (c >= '0' - 32 && c <= '9' - 32) {
        // An upper-case letter whose replacement was a digit.
        return AsciiUpper(*Neighbour(kAlphanumeric, static_cast<char>(c + 32), direction, true));
    }
    if (IsUpper(c)) return AsciiUpper(*Neighbour(kAlphanumeric, AsciiLower(c), direction, true));
    if (IsLetter(c) || IsDigit(c)) return *Neighbour(kAlphanumeric, c, direction, true);
    return Neighbour(kPunctuation, c, direction, true).value_or(c);
}

template <typename Step>
String Transform(std::string_view text, Step step) {
    std::string out(text);
    for (size_t p = 0; p < out.size(); ++p) out[p] = step(out[p], static_cast<int>(p % 4));
    return String(std::move(out));
}

}  // namespace

String ScrambleText(const String& text) {
    std::string_view view = text.str();
    if (!view.empty() && view.back() == '&') view.remove_suffix(1);
    return Transform(view, ScrambleByTable);
}

String UnscrambleText(const String& text) { return Transform(text.str(), UnscrambleOne); }

}  // namespace hodomex

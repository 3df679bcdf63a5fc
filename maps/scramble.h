// The map text scrambler. Map request texts travel inside image URLs; they
// are scrambled so that a URL does not show the map description in the clear.
// The map server reverses the step with UnscrambleText, so both sides share
// the two grids defined once in scramble.cpp.
//
// ScrambleText works on bytes, position p counting from 0:
//   - a trailing '&' is dropped first;
//   - a letter or digit is looked up (lower-cased) in a 6 x 6 grid of the 26
//     letters and 10 digits, another byte in a 3 x 5 grid of punctuation;
//   - a byte in neither grid is copied; a byte found at row r, column c is
//     replaced by its neighbour chosen by p mod 4: 0 one row up, 1 one column
//     right, 2 one row down, 3 one column left, wrapping round the grid;
//   - for an upper-case input letter, a replacement letter is made upper case
//     and a replacement digit is lowered by 32 (bytes 16 to 25).
#pragma once

#include "base/text_string.h"

namespace hodomex {

String ScrambleText(const String& text);

// The reverse step. Bytes 16 to 25 are read as scrambled upper-case letters,
// so a text that held such control bytes before scrambling does not come
// back unchanged; map request texts never hold them.
String UnscrambleText(const String& text);

}  // namespace hodomex

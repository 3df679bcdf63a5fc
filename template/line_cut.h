// Cutting a substituted line that has grown past the line buffer. A line is
// kept to 8191 bytes; where the cut would fall inside markup (a tag, a
// quoted attribute value, a comment) the line ends instead just before the
// '<' that opened it. Otherwise the page would carry an open tag or
// attribute, and the text of the lines after it, request values among them,
// would be read by the browser as that tag's attributes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hodomex {

// Where a line cut at `limit` bytes may end: `limit` itself when the text
// before it is outside markup there, else the start of the markup that is
// open at `limit`. The line is taken to begin outside markup.
size_t MarkupSafeCut(std::string_view line, size_t limit);

// Cuts `line` to at most `limit` bytes at a markup-safe point; a line that
// is not longer than that is left as it is.
void CutLineOutsideMarkup(std::string& line, size_t limit);

}  // namespace hodomex

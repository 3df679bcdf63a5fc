/*
 * Walks a line from one "GEO_" to the next and sorts each hit by its surroundings: a '$' in front
 * makes it a tag or variable reference, an '@' a call, and "BACK_ID" behind it a link. The results
 * gather as bits in one word, with the positions of the first hit and the first IF beside it. The
 * search for the text-only marker is a separate step that the caller asks for. The IF END test
 * reads the line itself, from a position given or found by its own search.
 */
#include "template/line_tags.h"

#include <cstring>

#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kPrefix = "$GEO_";

// The sixteen tags take bits 0 to 15 and the flags of LineTags start at bit 16, so one more tag
// would collide with kAnyTagPrefix unless the flags move up.
constexpr uint32_t Bit(LineTag tag) { return 1U << static_cast<unsigned>(tag); }

// The tags whose names start the text after one "$GEO_", chosen by the
// first letter so that a variable reference costs one or two comparisons.
uint32_t TagsStarting(std::string_view rest) {
    const auto starts = [&](std::string_view name, LineTag tag) { return rest.starts_with(name) ? Bit(tag) : 0U; };
    if (rest.empty()) return 0;
    switch (rest[0]) {
        case 'C': return starts("CHECKED", LineTag::kChecked) | starts("COMMENT", LineTag::kComment);
        case 'E': return starts("ELSE", LineTag::kElse);
        case 'H': return starts("HIDDEN", LineTag::kHidden);
        case 'I':
            return starts("IF", LineTag::kIf) | starts("INPUT", LineTag::kInput) | starts("INSERT", LineTag::kInsert);
        case 'L': return starts("LIST", LineTag::kList) | starts("LOOP", LineTag::kLoop);
        case 'N': return starts("NOBREAK", LineTag::kNoBreak);
        case 'O': return starts("OPTION", LineTag::kOption) | starts("OUTPUT", LineTag::kOutput);
        case 'R': return starts("READ_HTML", LineTag::kReadHtml) | starts("RETURN", LineTag::kReturn);
        case 'S': return starts("SELECTED", LineTag::kSelected);
        case 'U': return starts("USERDEF", LineTag::kUserDefined);
        default: return 0;
    }
}

}  // namespace

LineTags::LineTags(std::string_view line) {
    // By the 'G' of each "GEO_": lines hold few other capital G's, and the
    // same pass answers whether the line holds "GEO_" at all.
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    for (const char* g = begin; end - g >= 4;) {
        // The last three bytes are left out of the search, so a 'G' found here has three bytes
        // behind it and the memcmp stays inside the line. With four bytes left, one is searched.
        g = static_cast<const char*>(memchr(g, 'G', static_cast<size_t>(end - g) - 3));
        if (!g) break;
        if (memcmp(g + 1, "EO_", 3) != 0) {
            ++g;
            continue;
        }
        // Has to come before the bit is set below: AnyGeo() is still false only at the first hit.
        if (!AnyGeo()) firstGeo_ = static_cast<uint32_t>(g - begin);
        bits_ |= kAnyGeo;
        if (g > begin && g[-1] == '$') {
            const size_t at = static_cast<size_t>(g - begin) - 1;
            bits_ |= kAnyTagPrefix;
            const uint32_t found = TagsStarting(line.substr(at + kPrefix.size()));
            // Has() is asked before the new bits are merged, so a later IF does not move the
            // position.
            if ((found & Bit(LineTag::kIf)) != 0 && !Has(LineTag::kIf)) ifAt_ = static_cast<uint32_t>(at);
            bits_ |= found;
        } else if (g > begin && g[-1] == '@') {
            bits_ |= kAnyCall;
        }
        constexpr std::string_view kBackId = "BACK_ID";
        // Needs 4 + 7 = 11 bytes from the 'G' on. It stands apart from the prefix tests because a
        // link counts with any byte in front of it, or none.
        if (static_cast<size_t>(end - g) >= 4 + kBackId.size() && g[4] == 'B' &&
            memcmp(g + 5, kBackId.data() + 1, kBackId.size() - 1) == 0) {
            bits_ |= kAnyBackId;
        }
        g += 4;
    }
}

void LineTags::LookForTextOnlyMarker(std::string_view line) {
    // Set even when no marker is found, so that "searched, none there" differs from "not
    // searched". Equality compares this bit too.
    bits_ |= kTextOnlyKnown;
    if (ContainsTextOnlyMarker(line)) bits_ |= kTextOnly;
}

bool LineTags::HasBlockTag() const {
    return (bits_ & (Bit(LineTag::kInsert) | Bit(LineTag::kList) | Bit(LineTag::kIf) | Bit(LineTag::kLoop))) != 0;
}

namespace {
constexpr std::string_view kIfTag = "$GEO_IF";
}  // namespace

bool IsIfEndAt(std::string_view line, size_t ifAt) {
    // ifAt must be the '$' of a "$GEO_IF"; then i is at most the line's size and substr cannot
    // throw. For "$GEO_IF  END" at 0, i goes from 7 over two blanks to 9.
    size_t i = ifAt + kIfTag.size();
    while (i < line.size() && IsBlank(line[i])) ++i;
    return line.substr(i, 3) == "END";
}

bool IsIfEndLine(std::string_view line) {
    const size_t at = line.find(kIfTag);
    return at != std::string_view::npos && IsIfEndAt(line, at);
}

}  // namespace hodomex

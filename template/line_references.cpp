#include "template/line_references.h"

#include "template/tag_text.h"

namespace hodomex {

LineReferences FindLineReferences(std::string_view line) {
    LineReferences references;
    // Room for them all at once (a search for each '$' costs less than
    // moving the list as it grows).
    size_t count = 0;
    for (size_t at = FindTagStart(line, '$', 0); at != std::string_view::npos; at = FindTagStart(line, '$', at + 1)) {
        ++count;
    }
    references.list.reserve(count);
    constexpr size_t kFront = 4;  // a '$' this far in front may join a value into a new name
    size_t previousEnd = 0;           // of the reference before
    for (size_t at = FindTagStart(line, '$', 0); at != std::string_view::npos;) {
        const size_t length = NameLength(line, at);
        const size_t front = at >= kFront ? at - kFront : 0;
        const bool frontHoldsValue = !references.list.empty() && front < previousEnd;
        const bool dollarInFront =
            !frontHoldsValue && line.substr(front, at - front).find('$') != std::string_view::npos;
        references.list.push_back(
            {static_cast<uint32_t>(at), String(line.substr(at, length)), dollarInFront, frontHoldsValue, std::nullopt});
        previousEnd = at + length;
        at = FindTagStart(line, '$', previousEnd);
    }
    // The "GEO_" of every reference is right after its '$'; a name may hold
    // another further on.
    references.geoOnlyInReferences = true;
    size_t next = 0;  // the first reference that may hold or follow the "GEO_" found
    for (size_t geo = line.find("GEO_"); geo != std::string_view::npos; geo = line.find("GEO_", geo + 1)) {
        while (next < references.list.size() &&
               references.list[next].at + references.list[next].name.str().size() <= geo) {
            ++next;
        }
        if (next == references.list.size() || geo < references.list[next].at) {
            references.geoOnlyInReferences = false;
            break;
        }
    }
    return references;
}

}  // namespace hodomex

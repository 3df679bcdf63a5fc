#include "template/line_references.h"

#include "template/tag_text.h"

namespace hodomex {

LineReferences FindLineReferences(std::string_view line) {
    LineReferences references;
    for (size_t at = FindTagStart(line, '$', 0); at != std::string_view::npos;) {
        const size_t length = NameLength(line, at);
        references.push_back({static_cast<uint32_t>(at), String(line.substr(at, length)), std::nullopt});
        at = FindTagStart(line, '$', at + length);
    }
    return references;
}

}  // namespace hodomex

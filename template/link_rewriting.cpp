// Link rewriting in OutputLine: in a line that holds HREF and GEO_BACK_ID,
// each link may get a text appended to its quoted URL: the hidden-field text
// for "button=" or "link=" (WriteHidden), or the contents of the back file
// for $GEO_BACK (GetBackFileName). A hook that answers other than 1 leaves
// the link as it is.
#include <fstream>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

// Up to 8192 bytes of a file.
String ReadBackFile(const String& name) {
    std::ifstream file(name.str(), std::ios::binary);
    std::string text(CZLParser::kLineBufferSize, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return String(text);
}

}  // namespace

void CZLParser::RewriteLinks(std::string& line) {
    size_t from = 0;
    for (;;) {
        const std::string_view rest = std::string_view(line).substr(from);
        String text;
        bool obtained = false;
        if (Contains(rest, "button=")) {
            obtained = WriteHidden(TagArgument(TextAfter(rest, "button=")), text, 0) == 1;
        } else if (Contains(rest, "link=")) {
            obtained = WriteHidden(TagArgument(TextAfter(rest, "link=")), text, 0) == 1;
        } else if (Contains(rest, "$GEO_BACK")) {
            String file;
            if (GetBackFileName(file) == 1) {
                text = ReadBackFile(file);
                obtained = true;
            }
        }
        const size_t href = FindEitherCase(line, "HREF", "href", from);
        if (href == std::string::npos) return;
        size_t next = href + 4;
        const size_t open = line.find('"', href);
        const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
        if (obtained && close != std::string::npos) {
            std::string rewritten = line.substr(0, close);
            if (Contains(rewritten, "$GEO_BACK")) {
                const size_t question = rewritten.find('?');
                if (question != std::string::npos) rewritten.resize(question);
            }
            rewritten += text.str();
            next = rewritten.size();
            rewritten.append(line, close, std::string::npos);
            line = std::move(rewritten);
        }
        const size_t following = FindEitherCase(line, "HREF", "href", next);
        if (following == std::string::npos) return;
        from = following;
    }
}

}  // namespace hodomex

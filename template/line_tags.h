// LineTags: which $GEO_ tags a line holds, found in one pass over the
// line's "GEO_" occurrences instead of one substring search per tag. A tag
// counts as held exactly when its name occurs anywhere on the line, as a
// substring search for it would find it ("$GEO_LISTING" holds LIST).
#pragma once

#include <cstdint>
#include <string_view>

namespace hodomex {

enum class LineTag : uint8_t {
    kChecked,
    kComment,
    kElse,
    kHidden,
    kIf,
    kInput,
    kInsert,
    kList,
    kLoop,
    kNoBreak,
    kOption,
    kOutput,
    kReadHtml,
    kReturn,
    kSelected,
    kUserDefined,
};

class LineTags {
public:
    LineTags() = default;
    explicit LineTags(std::string_view line);

    // Whether the line holds "$GEO_" at all.
    bool Any() const { return any_; }
    // Whether it holds "GEO_" at all (a reference, a call, a GEO_BACK_ID):
    // a line without is written as it is.
    bool AnyGeo() const { return anyGeo_; }
    // Whether it holds "@GEO_" (a function call): a line without has no
    // function pass to make.
    bool AnyCall() const { return anyCall_; }
    // Whether it holds "GEO_BACK_ID" (a link OutputLine may rewrite).
    bool AnyBackId() const { return anyBackId_; }
    // Whether it holds "<!>", which switches tag recognition off for the
    // line, once LookForTextOnlyMarker was called with the line: only the
    // lines of a loop body are searched when they are recorded (the others
    // when their tags are handled, if ever).
    bool TextOnlyKnown() const { return textOnlyKnown_; }
    bool TextOnly() const { return textOnly_; }
    void LookForTextOnlyMarker(std::string_view line);
    bool Has(LineTag tag) const { return (bits_ >> static_cast<unsigned>(tag)) & 1U; }
    // Whether the line holds any of the block tags (INSERT, LIST, IF, LOOP).
    bool HasBlockTag() const;
    // Where the first "$GEO_IF" starts (meaningful only when Has(kIf)).
    size_t IfAt() const { return ifAt_; }
    // Where the first "GEO_" starts (meaningful only when AnyGeo()): the
    // substitution of a line whose tags are known starts there.
    size_t FirstGeo() const { return firstGeo_; }

    bool operator==(const LineTags&) const = default;

private:
    // Sixteen bytes: the tags of every line read are copied along with it
    // (into the recorded loop body, the line buffer's note, the
    // substitution's copy), so they are kept small. Lines are far shorter
    // than four gigabytes.
    uint32_t bits_ = 0;
    uint32_t ifAt_ = 0;
    uint32_t firstGeo_ = 0;
    bool any_ = false;
    bool anyGeo_ = false;
    bool anyCall_ = false;
    bool anyBackId_ = false;
    bool textOnlyKnown_ = false;
    bool textOnly_ = false;
};

// Whether a line holds "$GEO_IF" and its first "$GEO_IF" is followed,
// after blanks, by "END"; the second form is given where that first
// "$GEO_IF" starts.
bool IsIfEndLine(std::string_view line);
bool IsIfEndAt(std::string_view line, size_t ifAt);

}  // namespace hodomex

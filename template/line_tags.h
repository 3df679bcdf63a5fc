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
    bool Any() const { return Holds(kAnyTagPrefix); }
    // Whether it holds "GEO_" at all (a reference, a call, a GEO_BACK_ID):
    // a line without is written as it is.
    bool AnyGeo() const { return Holds(kAnyGeo); }
    // Whether it holds "@GEO_" (a function call): a line without has no
    // function pass to make.
    bool AnyCall() const { return Holds(kAnyCall); }
    // Whether it holds "GEO_BACK_ID" (a link OutputLine may rewrite).
    bool AnyBackId() const { return Holds(kAnyBackId); }
    // Whether it holds "<!>", which switches tag recognition off for the
    // line, once LookForTextOnlyMarker was called with the line: only the
    // lines of a loop body are searched when they are recorded (the others
    // when their tags are handled, if ever).
    bool TextOnlyKnown() const { return Holds(kTextOnlyKnown); }
    bool TextOnly() const { return Holds(kTextOnly); }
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
    // What the line holds besides its tags: the bits above the tags' own.
    static constexpr uint32_t kAnyTagPrefix = 1U << 16;
    static constexpr uint32_t kAnyGeo = 1U << 17;
    static constexpr uint32_t kAnyCall = 1U << 18;
    static constexpr uint32_t kAnyBackId = 1U << 19;
    static constexpr uint32_t kTextOnlyKnown = 1U << 20;
    static constexpr uint32_t kTextOnly = 1U << 21;
    bool Holds(uint32_t what) const { return (bits_ & what) != 0; }

    // Twelve bytes: the tags of every line read are copied along with it
    // (into the recorded loop body, the line buffer's note, the
    // substitution's copy), so they are kept small. Lines are far shorter
    // than four gigabytes.
    uint32_t bits_ = 0;  // bit n for LineTag n, then the flags above
    uint32_t ifAt_ = 0;
    uint32_t firstGeo_ = 0;
};

// Whether a line holds "$GEO_IF" and its first "$GEO_IF" is followed,
// after blanks, by "END"; the second form is given where that first
// "$GEO_IF" starts.
bool IsIfEndLine(std::string_view line);
bool IsIfEndAt(std::string_view line, size_t ifAt);

}  // namespace hodomex

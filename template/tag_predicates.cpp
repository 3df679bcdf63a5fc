// The tag tests and tag utilities of the parser. Each test is a plain
// case-sensitive substring search, so a tag is found anywhere on its line.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

// Tag names that have a meaning of their own (kept as one table; none is
// longer than 20 characters).
constexpr std::array<std::string_view, 20> kReservedTagNames{
    "$GEO_PATH",   "$GEO_IMAGE",    "$GEO_SRCFILE", "$GEO_HIDDEN",  "$GEO_INSERT",
    "$GEO_BACK",   "$GEO_BROWSER_BACK", "$GEO_LIST", "$GEO_IF",     "$GEO_ELSE",
    "$GEO_LOOP",   "$GEO_OUTPUT",   "$GEO_CHECKED", "$GEO_SELECTED", "$GEO_OPTION",
    "$GEO_RETURN", "$GEO_COMMENT",  "$GEO_NOBREAK", "$GEO_READ_HTML", "$GEO_USERDEF",
};

// The reserved names of each length: bit i of byLength[n] is set when
// kReservedTagNames[i] is n characters long.
struct ReservedNamesByLength {
    static constexpr size_t kLongest = 20;
    uint32_t byLength[kLongest + 1];
    constexpr ReservedNamesByLength() : byLength() {
        for (size_t i = 0; i < kReservedTagNames.size(); ++i) byLength[kReservedTagNames[i].size()] |= 1U << i;
    }
};
constexpr ReservedNamesByLength kReservedByLength{};

}  // namespace

bool CZLParser::HasCheckedTag(std::string_view line) { return Contains(line, "$GEO_CHECKED"); }
bool CZLParser::HasTextOnlyMarker(std::string_view line) { return ContainsTextOnlyMarker(line); }
bool CZLParser::HasCommentTag(std::string_view line) { return Contains(line, "$GEO_COMMENT"); }
bool CZLParser::HasTagPrefix(std::string_view line) { return Contains(line, "$GEO_"); }
bool CZLParser::HasEndWord(std::string_view line) { return ContainsEndWord(line); }
bool CZLParser::HasHiddenTag(std::string_view line) { return Contains(line, "$GEO_HIDDEN"); }
bool CZLParser::HasIfTag(std::string_view line) { return Contains(line, "$GEO_IF"); }
bool CZLParser::HasInsertTag(std::string_view line) { return Contains(line, "$GEO_INSERT"); }
bool CZLParser::HasInputTag(std::string_view line) { return Contains(line, "$GEO_INPUT"); }
bool CZLParser::HasListTag(std::string_view line) { return Contains(line, "$GEO_LIST"); }
bool CZLParser::HasLoopTag(std::string_view line) { return Contains(line, "$GEO_LOOP"); }
bool CZLParser::HasNoBreakTag(std::string_view line) { return Contains(line, "$GEO_NOBREAK"); }
bool CZLParser::HasOptionTag(std::string_view line) { return Contains(line, "$GEO_OPTION"); }
bool CZLParser::HasOutputTag(std::string_view line) { return Contains(line, "$GEO_OUTPUT"); }
bool CZLParser::HasReadHtmlTag(std::string_view line) { return Contains(line, "$GEO_READ_HTML"); }
bool CZLParser::HasReturnTag(std::string_view line) { return Contains(line, "$GEO_RETURN"); }
bool CZLParser::HasSelectedTag(std::string_view line) { return Contains(line, "$GEO_SELECTED"); }
bool CZLParser::HasUserDefinedTag(std::string_view line) { return Contains(line, "$GEO_USERDEF"); }

int CZLParser::IsReservedTagName(const String& name) {
    // Every reference a hook declines may be asked about: only the names of
    // the same length are candidates (none for most lengths), and the first
    // letter after "$GEO_" (all reserved names have one) tells most of them
    // apart before their letters are compared.
    const std::string_view text = name.str();
    if (text.size() > ReservedNamesByLength::kLongest) return 0;
    for (uint32_t candidates = kReservedByLength.byLength[text.size()]; candidates != 0;
         candidates &= candidates - 1) {
        const std::string_view reserved = kReservedTagNames[static_cast<size_t>(std::countr_zero(candidates))];
        if (AsciiUpper(text[5]) == reserved[5] && EqualsIgnoreCase(text, reserved)) return 1;
    }
    return 0;
}

void CZLParser::ExtractTagName(std::string_view line, String& name) {
    const size_t at = line.find("$GEO_");
    name = at == std::string_view::npos ? String() : String(line.substr(at, NameLength(line, at)));
}

int CZLParser::GetIfSkipDepth() { return ifSkipDepth_; }

int CZLParser::GetTagArgument(std::string_view textAfterName, String& argument) {
    // Into the argument's own room: no new text per tag.
    argument.str().assign(TagArgumentView(textAfterName));
    return 1;
}

}  // namespace hodomex

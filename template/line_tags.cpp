#include "template/line_tags.h"

#include <array>

#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kPrefix = "$GEO_";

struct TagName {
    std::string_view name;  // after the prefix
    LineTag tag;
};

constexpr std::array<TagName, 16> kTagNames{{
    {"CHECKED", LineTag::kChecked},   {"COMMENT", LineTag::kComment},   {"ELSE", LineTag::kElse},
    {"HIDDEN", LineTag::kHidden},     {"IF", LineTag::kIf},             {"INPUT", LineTag::kInput},
    {"INSERT", LineTag::kInsert},     {"LIST", LineTag::kList},         {"LOOP", LineTag::kLoop},
    {"NOBREAK", LineTag::kNoBreak},   {"OPTION", LineTag::kOption},     {"OUTPUT", LineTag::kOutput},
    {"READ_HTML", LineTag::kReadHtml}, {"RETURN", LineTag::kReturn},    {"SELECTED", LineTag::kSelected},
    {"USERDEF", LineTag::kUserDefined},
}};

constexpr uint32_t Bit(LineTag tag) { return 1U << static_cast<unsigned>(tag); }

}  // namespace

LineTags::LineTags(std::string_view line) {
    for (size_t at = line.find(kPrefix); at != std::string_view::npos; at = line.find(kPrefix, at + kPrefix.size())) {
        any_ = true;
        const std::string_view rest = line.substr(at + kPrefix.size());
        if (rest.empty()) continue;
        for (const TagName& entry : kTagNames) {
            if (entry.name[0] != rest[0] || !rest.starts_with(entry.name)) continue;
            if (entry.tag == LineTag::kIf && !Has(LineTag::kIf)) ifAt_ = at;
            bits_ |= Bit(entry.tag);
        }
    }
}

bool LineTags::HasBlockTag() const {
    return (bits_ & (Bit(LineTag::kInsert) | Bit(LineTag::kList) | Bit(LineTag::kIf) | Bit(LineTag::kLoop))) != 0;
}

namespace {
constexpr std::string_view kIfTag = "$GEO_IF";
}  // namespace

bool IsIfEndAt(std::string_view line, size_t ifAt) {
    size_t i = ifAt + kIfTag.size();
    while (i < line.size() && IsBlank(line[i])) ++i;
    return line.substr(i, 3) == "END";
}

bool IsIfEndLine(std::string_view line) {
    const size_t at = line.find(kIfTag);
    return at != std::string_view::npos && IsIfEndAt(line, at);
}

}  // namespace hodomex

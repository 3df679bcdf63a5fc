// The form tags: $GEO_CHECKED and $GEO_SELECTED (asked of the application
// and replaced by CHECKED / SELECTED or removed), $GEO_USERDEF and the
// default $GEO_INPUT answer.
#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kCheckedTag = "$GEO_CHECKED";
constexpr std::string_view kSelectedTag = "$GEO_SELECTED";
// NAME and VALUE texts of these tags are kept to 39 characters.
constexpr size_t kMaxAttributeLength = 39;

// The quoted text after an attribute word ("NAME", else "name").
bool AttributeValue(std::string_view line, std::string_view upper, std::string_view lower, std::string& out) {
    const size_t at = FindEitherCase(line, upper, lower);
    if (at == std::string_view::npos || !QuotedText(line, at + upper.size(), out)) return false;
    if (out.size() > kMaxAttributeLength) out.resize(kMaxAttributeLength);
    return true;
}

}  // namespace

void CZLParser::HandleChecked(TemplateInput*, std::string& line) {
    std::string name;
    std::string value;
    const bool checked = AttributeValue(line, "NAME", "name", name) && AttributeValue(line, "VALUE", "value", value) &&
                         GetCheckedState(String(name), String(value)) != 0;
    ReplaceTag(line, kCheckedTag, checked ? "CHECKED" : "");
}

void CZLParser::HandleSelected(TemplateInput*, std::string& line) {
    std::string value;
    const bool selected = AttributeValue(line, "VALUE", "value", value) && !optionListName_.IsEmpty() &&
                          GetSelectedState(String(value), String(line), optionListName_) != 0;
    ReplaceTag(line, kSelectedTag, selected ? "SELECTED" : "");
}

void CZLParser::HandleUserDefined(TemplateInput*, std::string& line) {
    String name;
    GetTagArgument(TextAfter(line, "$GEO_USERDEF"), name);
    std::optional<String> text;
    GetUserDefinedText(name, text);
    if (text) OutputLine(text->str());
}

void CZLParser::SubstituteSrcFile(std::string& line, const String& text) {
    ReplaceTag(line, "$GEO_SRCFILE", ("\"" + text + "\"").str());
}

// Written straight to the page, also in no-break mode.
int CZLParser::ResolveInput(const String& name) {
    WritePage("<!--CZLParser::ResolveInput(" + name.str() + ") -- you probably don't want to call this method.-->\n");
    if (!capture_) fflush(stdout);
    return 0;
}

}  // namespace hodomex

// Expanding @GEO_ function calls and $GEO_ references in one line.
//
// First every function call, then every variable reference, is replaced;
// after each replacement the scan starts again at the beginning of the line,
// so a value that holds a reference is expanded in turn. At most
// kMaxReplacementsPerLine replacements are made per line, and none once the
// text has grown far past what the line can keep; anything left stays as
// written. The result is cut to 8191 bytes.
#include <string_view>

#include "template/czl_parser.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kVariablePrefix = "$GEO_";
constexpr std::string_view kFunctionPrefix = "@GEO_";
// Past this size nothing more is replaced: the line keeps only its first
// 8191 bytes anyway, and rescanning a huge text would be slow.
constexpr size_t kMaxWorkSize = 8 * CZLParser::kLineBufferSize;

struct ArgumentList {
    std::vector<String> arguments;
    size_t end = 0;  // just after the closing ')', or the end of the line
};

}  // namespace

bool CZLParser::ResolveVariable(const String& name, TemplateValue& value) { return GetVariable(name, value) == 1; }

bool CZLParser::ApplyFunction(const String& name, const std::vector<String>& arguments, String& result) {
    if (arguments.empty()) return false;
    const TemplateFunction* function = FunctionRegistry::Instance().Find(name);
    if (!function) return false;
    for (const String& argument : arguments) {
        String text = argument;
        function->Apply(text);
        result += text;
    }
    return true;
}

void CZLParser::SubstituteVariables(std::string& line) {
    // Most lines are plain text.
    if (line.find("GEO_") == std::string::npos) return;
    std::string work = line;
    int replacements = 0;
    auto mayReplace = [&] { return replacements < kMaxReplacementsPerLine && work.size() <= kMaxWorkSize; };

    // The argument list of a call starts right after the name. Arguments are
    // "literal" texts and $GEO_ references (by their raw value; an unknown
    // one is left out); anything between them is skipped.
    auto parseArguments = [&](size_t from) {
        ArgumentList list;
        size_t at = from;
        for (;;) {
            at = work.find_first_of("\"$)", at);
            if (at == std::string::npos) {
                list.end = work.size();
                return list;
            }
            if (work[at] == ')') {
                list.end = at + 1;
                return list;
            }
            if (work.compare(at, kVariablePrefix.size(), kVariablePrefix) == 0) {
                const size_t length = NameLength(work, at);
                TemplateValue value;
                if (ResolveVariable(String(work.substr(at, length)), value)) list.arguments.push_back(value.Raw());
                at += length;
            } else {
                const size_t close = work.find('"', at + 1);
                const size_t stop = close == std::string::npos ? work.size() : close;
                list.arguments.emplace_back(work.substr(at + 1, stop - at - 1));
                at = close == std::string::npos ? work.size() : close + 1;
            }
        }
    };

    size_t at = work.find(kFunctionPrefix);
    while (at != std::string::npos && mayReplace()) {
        const size_t nameLength = NameLength(work, at);
        const ArgumentList list = parseArguments(at + nameLength);
        String result;
        if (ApplyFunction(String(work.substr(at, nameLength)), list.arguments, result)) {
            work.replace(at, list.end - at, result.str());
            ++replacements;
            at = work.find(kFunctionPrefix);
        } else {
            at = work.find(kFunctionPrefix, list.end);
        }
    }

    at = work.find(kVariablePrefix);
    while (at != std::string::npos && mayReplace()) {
        const size_t nameLength = NameLength(work, at);
        TemplateValue value;
        if (ResolveVariable(String(work.substr(at, nameLength)), value)) {
            work.replace(at, nameLength, value.PageText().str());
            ++replacements;
            at = work.find(kVariablePrefix);
        } else {
            at = work.find(kVariablePrefix, at + nameLength);
        }
    }

    if (replacements == 0) return;
    if (work.size() >= kLineBufferSize) work.resize(kLineBufferSize - 1);
    line = std::move(work);
}

}  // namespace hodomex

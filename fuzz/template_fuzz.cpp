// The template engine on any template text and any request fields.
//
// Input: one option byte (trace level, MIME type), the template text up to
// the first zero byte, then the request's query string. The template is
// written as page.html and inc.html of a scratch page directory, so
// $GEO_READ_HTML of either includes the page itself. The request fields and
// one server text reach the page through the base variables and the hooks;
// loops and conditions answer from small tables.
//
// Besides not failing, the page must never show the value of $GEO_FUZZ_SECRET
// unless the template holds the word SECRET, or a request value holds it
// outside the whole reference (a template may build a reference from a value,
// since lines are rescanned): a value
// that came from the request or a server is never expanded as template code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "fuzz/scratch_file.h"
#include "template/function_registry.h"
#include "template/table_parser_for_tests.h"

namespace {

// Written by hand below and compared byte by byte, so that the fuzzer does
// not learn it from a string comparison and write it into a template.
constexpr char kCanary[] = {'<', 'q', '7', 'Z', 'k', '3', 'L', 'p', '>', 0};

bool PageShowsCanary(const std::string& page) {
    const size_t length = sizeof kCanary - 1;
    for (size_t at = 0; at + length <= page.size(); ++at) {
        size_t i = 0;
        while (i < length && page[at + i] == kCanary[i]) ++i;
        if (i == length) return true;
    }
    return false;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

bool NamesSecret(const std::string& templateText) { return Upper(templateText).find("SECRET") != std::string::npos; }

// A value that holds the whole reference is an attack the page must resist;
// one that holds only the word may be completing a reference the template
// began.
bool ValueNamesSecret(const std::string& value) {
    std::string upper = Upper(value);
    for (size_t at; (at = upper.find("$GEO_FUZZ_SECRET")) != std::string::npos;) upper.erase(at, 16);
    return upper.find("SECRET") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = rest.find('\0');
    const std::string templateText = rest.substr(0, split);
    const std::string query = split == std::string::npos ? "" : rest.substr(split + 1);

    hodomex::SetLogFile(hodomex::LogKind::Error, "");
    const std::string page = hodomex::fuzzing::WriteScratchFile("page.html", templateText.data(), templateText.size());
    if (page.empty() || hodomex::fuzzing::WriteScratchFile("inc.html", templateText.data(), templateText.size()).empty()) {
        return 0;
    }

    hodomex::TableParser parser;
    parser.SetTraceLevel(options & 3);
    parser.includeDirectory = hodomex::fuzzing::ScratchFolder().string();
    parser.fields.ParseInput(hodomex::String(query));
    hodomex::String serverText;
    parser.fields.GetField("server", serverText);
    parser.outsideVariables["$GEO_PLACE_NAME"] = serverText.str();
    parser.variables["$GEO_FUZZ_SECRET"] = kCanary;
    parser.variables["$GEO_PROGRAM_TEXT"] = "<b>$GEO_ECHO_CITY</b>";
    parser.conditions["yes"] = 1;
    parser.conditions["no"] = 0;
    parser.loopItems["items"] = 3;
    parser.loopItems["none"] = 0;
    parser.loopItems["again"] = 2;
    parser.restartingLoops.insert("again");
    parser.checked.insert({"avoid", "1"});
    parser.selectedValues.insert("fast");
    parser.userTexts["note"] = "user text";
    parser.outputs["row"] = "<tr><td>row</td></tr>";
    parser.hiddenTexts["state"] = "OPL=1";
    parser.origin.city = "Troy";
    parser.origin.state = "NY";
    for (const auto& [name, value] : parser.fields.Fields()) {
        parser.RequestParameters().SetField(hodomex::String(name).c_str(), value);
    }
    const hodomex::String mime = (options & 4) ? "text/xml" : "text/html";
    parser.Parse(hodomex::String(page), mime);

    bool secretNamed = NamesSecret(templateText);
    for (const auto& [name, value] : parser.fields.Fields()) secretNamed = secretNamed || ValueNamesSecret(value.str());
    if (!secretNamed && PageShowsCanary(parser.page)) abort();
    // The registry is process-wide; a long-lived process clears it between requests.
    hodomex::FunctionRegistry::Instance().Clear();
    return 0;
}

#include "template/czl_parser.h"

#include <sys/stat.h>

#include "template/page_paths.h"

namespace hodomex {

namespace {

constexpr size_t kLineLimit = 8192;

bool FileExists(const String& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadLine(FILE* input, std::string& line, size_t limit) {
    line.clear();
    int c = 0;
    bool any = false;
    while (line.size() + 1 < limit && (c = fgetc(input)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    return any;
}

}  // namespace

CZLParser::CZLParser() { Reset(); }

CZLParser::~CZLParser() = default;

int CZLParser::Parse(const char* file) { return Parse(String(file), String("text/html")); }
int CZLParser::Parse(const String& file) { return Parse(file, String("text/html")); }
int CZLParser::Parse(const char* file, const String& mimeType) { return Parse(String(file), mimeType); }

int CZLParser::Parse(const String& file, const String& mimeType) {
    FILE* input = fopen(file.c_str(), "rb");
    if (!input) {
        String message;
        message.Format("<! Unable to open %s >\n", file.c_str());
        Trace(message.c_str(), 2);
        return 0;
    }
    if (!headerSent_) headerSent_ = WriteHeader(mimeType);
    String opening;
    opening.Format("<! Opening %s >\n", file.c_str());
    Trace(opening.c_str(), 2);
    std::string line;
    while (!feof(input)) {
        ReadLine(input, line, kLineLimit);
        if (line.empty()) {
            EmitRaw("\n");
        } else {
            ProcessLine(input, line);
        }
    }
    fclose(input);
    return 1;
}

bool CZLParser::WriteHeader(const String& mimeType) {
    if (mimeType.IsEmpty()) {
        EmitRaw("Content-type: text/html\n\n");
    } else if (!(mimeType == "null")) {
        EmitRaw(("Content-type: " + mimeType + "\n\n").c_str());
    }
    if (!stampWritten_) {
        stampText_ = "<!-- " + GetVersionText() + " " + __DATE__ + " " + __TIME__ + " -->\n";
        stampWritten_ = true;
    }
    Trace(stampText_.c_str(), 1);
    return true;
}

void CZLParser::ProcessLine(FILE*, std::string& line) {
    SubstituteVariables(line);
    OutputLine(line.c_str());
}

void CZLParser::SubstituteVariables(std::string&) {}

bool CZLParser::ResolveVariable(const String& name, String& value) { return GetVariable(name, value) == 1; }

void CZLParser::Reset() {
    requestParameters_.Clear();
    headerSent_ = false;
    stampWritten_ = false;
    stampText_ = String();
}

int CZLParser::SetTraceLevel(int level) { return traceLevel_ = level; }

int CZLParser::GetVariable(const String&, String&) { return 0; }
int CZLParser::GetCheckedState(const String&, const String&) { return 0; }
int CZLParser::EvaluateCondition(const String&) { return 0; }
int CZLParser::NextLoopItem(const String&) { return 0; }
int CZLParser::WriteOutput(const String&) { return 0; }
int CZLParser::GetSelectedState(const String&, const String&, const String&) { return 0; }
int CZLParser::LocateInclude(const String&, String&) { return 0; }

void CZLParser::OutputLine(const char* text) {
    std::string line = text ? text : "";
    SubstituteVariables(line);
    EmitRaw(line.c_str());
}

String CZLParser::GetVersionText() { return String("borvellib ") + "4.6"; }

void CZLParser::EmitRaw(const char* text) {
    fputs(text ? text : "", stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

void CZLParser::Trace(const char* message, int level) {
    if (traceLevel_ >= level) EmitRaw(message);
}

int CZLParser::FindTemplate(const String& directory, const String& name, String& path) {
    if (directory.IsEmpty() && name.IsEmpty()) return -1;
    const String base = JoinPath(directory, name);
    for (const char* extension : {".html", ".htm", ".xml"}) {
        const String candidate = base + extension;
        if (FileExists(candidate)) {
            path = candidate;
            return 0;
        }
    }
    return -1;
}

}  // namespace hodomex

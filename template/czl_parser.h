// CZLParser: the template engine. It expands a template file line by line to
// standard output and asks its virtual hooks for every value, condition,
// loop item and generated field; the application classes derive from it and
// override the hooks.
#pragma once

#include <cstdio>
#include <string>

#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

class CZLParser {
public:
    CZLParser();
    virtual ~CZLParser();
    CZLParser(const CZLParser&) = delete;
    CZLParser& operator=(const CZLParser&) = delete;

    // Parse entry points: expand one template file. The worker answers 1
    // when the file was opened, 0 when not.
    virtual int Parse(const char* file);
    virtual int Parse(const String& file);
    virtual int Parse(const char* file, const String& mimeType);
    virtual int Parse(const String& file, const String& mimeType);

    virtual void ProcessLine(FILE* input, std::string& line);
    virtual void SubstituteVariables(std::string& line);
    virtual bool ResolveVariable(const String& name, String& value);

    virtual void Reset();
    virtual int SetTraceLevel(int level);

    // Hooks the application overrides.
    virtual int GetVariable(const String& name, String& value);
    virtual int GetCheckedState(const String& name, const String& value);
    virtual int EvaluateCondition(const String& key);
    virtual int NextLoopItem(const String& loopName);
    virtual int WriteOutput(const String& itemName);
    virtual int GetSelectedState(const String& value, const String& line, const String& optionListName);
    virtual int LocateInclude(const String& name, String& path);

    // The one door to the page for generated HTML.
    virtual void OutputLine(const char* text);
    virtual String GetVersionText();
    // The raw writer below OutputLine: text and a newline, flushed.
    virtual void EmitRaw(const char* text);

    void Trace(const char* message, int level);
    int GetTraceLevel() const { return traceLevel_; }

    // 0 and the first existing DIR/NAME.html, .htm or .xml; -1 when none.
    static int FindTemplate(const String& directory, const String& name, String& path);

protected:
    bool WriteHeader(const String& mimeType);

    int traceLevel_ = 2;
    FormFields requestParameters_;
    bool headerSent_ = false;
    bool stampWritten_ = false;
    String stampText_;
};

}  // namespace hodomex

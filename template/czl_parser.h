// CZLParser: the template engine. It expands a template file line by line to
// standard output and asks its virtual hooks for every value, condition,
// loop item and generated field; the application classes derive from it and
// override the hooks.
//
// A template is ordinary HTML whose lines may hold $GEO_ tags and variable
// references and @GEO_ function calls. Each line is read into one line
// buffer (at most 8191 bytes of text), expanded, recognised as at most one
// tag (all the tags it holds are found in one pass, and the first of them
// in a fixed order decides), handed to that tag's handler, and then offered
// to OutputLine. Block tags read their own following lines and hand them
// back to ProcessLine, so blocks nest by recursion. Where each part lives:
//   czl_parser.cpp       Parse, the page header and stamp, ProcessLine, output
//   line_reader.cpp      ReadLine: file lines, no-break blank skipping, loop replay
//   template_input.cpp   a template file read whole, cut into lines
//   substitution.cpp     @GEO_ calls and $GEO_ references in a line
//   control_tags.cpp     $GEO_IF, $GEO_LOOP, $GEO_INSERT, $GEO_LIST, $GEO_READ_HTML
//   form_tags.cpp        $GEO_CHECKED, $GEO_SELECTED, $GEO_USERDEF, $GEO_INPUT
//   link_rewriting.cpp   links holding GEO_BACK_ID
//   line_tags.cpp        the tags a line holds, found in one pass
//   tag_predicates.cpp   the tag tests and tag utilities
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/form_fields.h"
#include "base/text_string.h"
#include "template/block_handles.h"
#include "template/function_registry.h"
#include "template/line_references.h"
#include "template/line_tags.h"
#include "template/template_input.h"
#include "template/template_value.h"
#include "template/variable_handle.h"
#include "template/variable_table.h"

namespace hodomex {

class CZLParser {
public:
    // Room of the line buffer, terminator included, and the read limits.
    static constexpr size_t kLineBufferSize = 8192;
    static constexpr size_t kBlockLineLimit = 8191;   // inside IF, LOOP, COMMENT and LIST blocks
    static constexpr size_t kInsertLineLimit = 1000;  // inside INSERT blocks
    // Bounds that make every expansion end (a reference whose value holds it
    // again, a template that includes itself).
    static constexpr int kMaxReplacementsPerLine = 256;
    static constexpr int kMaxIncludeDepth = 16;
    // Files included into one page in all: a file that includes itself twice
    // would otherwise be opened 2^16 times within the depth bound.
    static constexpr int kMaxIncludesPerPage = 256;
    // Blocks (IF, LOOP, INSERT, LIST) nest by recursion; one nested deeper
    // than this is passed over whole, as a false IF is, so that no template
    // can exhaust the stack.
    static constexpr int kMaxBlockDepth = 256;
    // The work of one page in all, its includes too, counted in bytes: a
    // template file its size (its lines are read once each), a line
    // replayed from a loop body its length and kPageLineWork more (handling
    // a line costs about as much as moving that many bytes), a line again
    // after every replacement in it (the rest of it moves), and a text
    // written its length and its newline. A loop that starts itself again
    // would otherwise grow the page until memory runs out; past the bound
    // (about a million short lines replayed, or 64 MiB written) the page is
    // stopped, with the comment below at trace level 2, and the expansion
    // ends as at the end of its input. Our largest pages take under 0.1 MiB
    // of it.
    static constexpr uint64_t kPageLineWork = 64;
    static constexpr uint64_t kMaxPageWork = uint64_t{64} << 20;
    static constexpr std::string_view kPageStoppedComment = "<! Page too large: expansion stopped >\n";

    CZLParser();
    virtual ~CZLParser();
    CZLParser(const CZLParser&) = delete;
    CZLParser& operator=(const CZLParser&) = delete;

    // Expand one template file. The worker (the last one) answers 1 when the
    // file was opened, 0 when not; the others use the MIME type "text/html".
    virtual int Parse(const char* file);
    virtual int Parse(const String& file);
    virtual int Parse(const char* file, const String& mimeType);
    virtual int Parse(const String& file, const String& mimeType);

    virtual void ProcessLine(TemplateInput* input, std::string& line);
    virtual void SubstituteVariables(std::string& line);
    virtual bool ResolveVariable(const String& name, TemplateValue& value);
    virtual bool ApplyFunction(const String& name, const std::vector<String>& arguments, String& result);
    virtual void NoOperation();

    // Tag handlers, each called with the input and the line that holds the tag.
    virtual void HandleChecked(TemplateInput* input, std::string& line);
    virtual void HandleIf(TemplateInput* input, std::string& line);
    virtual void HandleInsert(TemplateInput* input, std::string& line);
    virtual void HandleList(TemplateInput* input, std::string& line);
    virtual void HandleLoop(TemplateInput* input, std::string& line);
    virtual void HandleSelected(TemplateInput* input, std::string& line);
    virtual void HandleUserDefined(TemplateInput* input, std::string& line);
    virtual void HandleReadHtml(TemplateInput* input, std::string& line);
    // Replaces $GEO_SRCFILE in the line by the text in double quotes.
    virtual void SubstituteSrcFile(std::string& line, const String& text);

    virtual void Reset();
    virtual int SetTraceLevel(int level);

    // Hooks the application overrides; the defaults answer as noted.
    virtual int GetVariable(const String& name, TemplateValue& value);  // 0: not a variable
    // The references of a loop body's lines are bound once, when each is
    // first asked, and asked by their handles on every round after. The
    // default binds every name to kByName, for which the parser asks
    // ResolveVariable by name as for any other reference: an application
    // that overrides only GetVariable answers as before. One that binds
    // names answers GetBoundVariable for each of its handles exactly as
    // GetVariable would answer the name at that moment (the value, 1 or 0).
    virtual VariableHandle BindVariable(const String& name);
    virtual int GetBoundVariable(VariableHandle handle, const String& name, TemplateValue& value);  // GetVariable
    virtual int ReservedHookA(const String& text);                        // never called
    virtual int GetCheckedState(const String& name, const String& value);  // 0
    virtual int EvaluateCondition(const String& key);                      // 0: false
    virtual int WriteHidden(const String& name, String& text, int mode);   // 0, no text
    virtual int BeginInsert(const String& blockName);                      // 0, answer unused
    virtual int ResolveInput(const String& name);                          // warning comment, 0
    virtual int ReservedHookB();                                           // never called
    virtual int NextLoopItem(const String& loopName);                      // 0: no items
    // A loop's name is bound when the loop starts, and the loop asks for
    // each next item by the handle; an IF's key is bound when a loop body
    // being replayed first meets its line, and asked by the handle on the
    // rounds after. The defaults bind to kByName, for which the parser asks
    // NextLoopItem and EvaluateCondition by name. An application that binds
    // answers by a handle exactly as it would answer the name at that
    // moment. A handle is kept no longer than the outermost loop's run.
    virtual LoopHandle BindLoop(const String& loopName);
    virtual int NextBoundLoopItem(LoopHandle handle, const String& loopName);  // NextLoopItem
    virtual ConditionHandle BindCondition(const String& key);
    virtual int EvaluateBoundCondition(ConditionHandle handle, const String& key);  // EvaluateCondition
    virtual int WriteOutput(const String& itemName);                       // 0, writes nothing
    virtual int ReservedHookC(const String& text);                         // never called
    virtual int ReservedHookD(const String& text);                         // never called
    virtual int GetSelectedState(const String& value, const String& line, const String& optionListName);  // 0
    // 1 and no text. A text set here is written in place of $GEO_USERDEF.
    virtual int GetUserDefinedText(const String& name, std::optional<String>& text);
    virtual int LocateInclude(const String& name, String& path);  // 0, path left empty
    virtual int GetBackFileName(String& fileName);                // 0

    // The one door to the page for the engine and for generated HTML.
    virtual void OutputLine(std::string_view text);
    virtual String GetVersionText();

    // Tag tests: whether the line holds the tag's text anywhere (exact case).
    // ProcessLine and the block handlers do not call them one by one: they
    // read all the tags of a line in one pass (LineTags, which also keeps
    // whether a recorded loop line holds the "<!>" marker), which answers
    // the same, so a class that renames a tag overrides ProcessLine as well.
    virtual bool HasCheckedTag(std::string_view line);
    virtual bool HasTextOnlyMarker(std::string_view line);  // "<!>"
    virtual bool HasCommentTag(std::string_view line);
    virtual bool HasTagPrefix(std::string_view line);  // "$GEO_"
    virtual bool HasEndWord(std::string_view line);
    virtual bool HasHiddenTag(std::string_view line);
    virtual bool HasIfTag(std::string_view line);
    virtual bool HasInsertTag(std::string_view line);
    virtual bool HasInputTag(std::string_view line);
    virtual bool HasListTag(std::string_view line);
    virtual bool HasLoopTag(std::string_view line);
    virtual bool HasNoBreakTag(std::string_view line);
    virtual bool HasOptionTag(std::string_view line);
    virtual bool HasOutputTag(std::string_view line);
    virtual bool HasReadHtmlTag(std::string_view line);
    virtual bool HasReturnTag(std::string_view line);
    virtual bool HasSelectedTag(std::string_view line);
    virtual bool HasUserDefinedTag(std::string_view line);

    // Gathers output while in no-break mode.
    virtual void AppendNoBreak(std::string_view text);
    // The raw writer below OutputLine: the text and a newline, flushed (or,
    // in no-break mode, gathered). The header and trace comments use it.
    virtual void EmitRaw(std::string_view text);
    virtual int IsReservedTagName(const String& name);
    // The first $GEO_ token of the line, or empty.
    virtual void ExtractTagName(std::string_view line, String& name);
    virtual int GetIfSkipDepth();
    // The argument after a tag name: blanks skipped, up to '>' (or the end of
    // the text), trailing blanks removed. Answers 1.
    virtual int GetTagArgument(std::string_view textAfterName, String& argument);

    // EmitRaw(message) when the trace level is at least `level`.
    void Trace(std::string_view message, int level);
    int GetTraceLevel() const { return traceLevel_; }
    // Whether the page's header has gone out.
    bool HeaderSent() const { return headerSent_; }

    // 0 and the first existing DIR/NAME.html, .htm or .xml; -1 when none
    // (the path is then left as it was).
    static int FindTemplate(const String& directory, const String& name, String& path);

    // Sends the page into `sink` instead of standard output (null: back to
    // standard output). For tests and for servers that hold the page.
    void CaptureOutput(std::string* sink) { capture_ = sink; }

    // The $GEO_ result variables an application registers (see variable_table.h).
    VariableTable& VariableHandlers() { return variableHandlers_; }
    // The parser's own request-parameter store; only $GEO_LIST reads it.
    FormFields& RequestParameters() { return requestParameters_; }
    const String& OptionListName() const { return optionListName_; }
    bool InNoBreakMode() const { return noBreak_; }

protected:
    // Reads one line into `line`; answers its length (0 for an empty line or
    // none). Lines come from the recorded loop body while one is replayed.
    size_t ReadLine(TemplateInput* input, std::string& line, size_t limit);
    // True when ReadLine has nothing more to give on this input.
    bool InputExhausted(TemplateInput* input) const;

    // A line where it lies (in the template text or in the recorded loop
    // body), with its tags, before it is copied anywhere.
    struct SourceLine {
        std::string_view text;
        LineTags tags;
        const LineReferences* references = nullptr;  // of a recorded line that holds any
    };
    // Reads the next line as ReadLine would, without copying it: false only
    // past the end of a replayed loop body (where ReadLine leaves the buffer
    // as it is); an empty line, or none from a missing input, is an empty text.
    // Defined here: the block handlers call it for every line they read.
    bool NextSourceLine(TemplateInput* input, size_t limit, SourceLine& source) {
        if (!loop_.Replaying()) {
            NextInputLine(input, limit, source);
            return true;
        }
        if (loop_.replayIndex >= loop_.body.size() || pageStopped_) return false;
        const RecordedLine& recorded = loop_.body[loop_.replayIndex++];
        CountPageLine(recorded.text.size());
        source.text = recorded.text;
        source.tags = recorded.tags;
        source.references = ReferencesOf(recorded);
        return true;
    }
    // NextSourceLine from the input (not from a replayed body).
    void NextInputLine(TemplateInput* input, size_t limit, SourceLine& source);
    // Copies a line that NextSourceLine gave into the line buffer, as ReadLine
    // would have read it; its tags stay known until the buffer changes.
    void TakeLine(const SourceLine& source, std::string& line) {
        line.assign(source.text);
        NoteTags(line, source.tags, source.references);
    }
    // Writes a line that holds no "GEO_" as ProcessLine would (it has nothing
    // to expand and no tag), from where it lies.
    void WritePlainLine(std::string_view text) {
        NotePlain(text);
        OutputLine(text);
        ForgetPlain();
    }
    // Writes bytes to the page (standard output or the capture), unbuffered
    // by no-break mode.
    void WritePage(std::string_view text);

    // Adds to the page's work (see kMaxPageWork) the bytes of a text moved
    // or written and one for its end, or a line of `bytes` replayed; past
    // the bound the page stops. Whether it has: every reading loop then ends.
    void CountPageBytes(size_t bytes) { CountPageWork(bytes + 1); }
    void CountPageLine(size_t bytes) { CountPageWork(bytes + kPageLineWork); }
    void CountPageWork(uint64_t work) {
        pageWork_ += work;
        if (pageWork_ > kMaxPageWork) [[unlikely]] StopPage();
    }
    bool PageStopped() const { return pageStopped_; }

    int traceLevel_ = 2;
    VariableTable variableHandlers_;
    FormFields requestParameters_;
    bool headerSent_ = false;

    // Loop state: the outermost loop body, recorded once and replayed.
    struct RecordedLine {
        std::string text;
        LineTags tags;  // AnyGeo: whether it holds "GEO_"
        // Of a line without function calls (for the others the calls may
        // move the references before they are reached).
        LineReferences references;
    };
    struct LoopState {
        std::vector<RecordedLine> body;
        size_t replayIndex = 0;
        int depth = -1;
        bool recording = false;
        bool recordedEnd = false;  // whether the body's last line is the loop's end line
        bool Replaying() const { return !recording && !body.empty(); }
    };
    LoopState loop_;

    // The tags of a text (where it lies and how long it is) whose tags are
    // known, so that the steps after the one that found them need not search
    // it again: a line as read (a replayed loop line's were found when it was
    // recorded), a line the substitution left as it was or found no "GEO_"
    // in, a line whose tags showed none. A text known to hold no "GEO_" is
    // plain. Each step that may change the text, or that sees it last,
    // forgets it.
    struct KnownLine {
        const char* data = nullptr;
        size_t size = 0;
        LineTags tags;  // of a plain text: none, AnyGeo() false
        const LineReferences* references = nullptr;  // when known (a recorded line as recorded)
    };
    KnownLine known_;
    // TakeLine for a line of the body being replayed, taken from the body.
    void TakeRecordedLine(const RecordedLine& recorded, std::string& line) {
        line.assign(recorded.text);
        NoteTags(line, recorded.tags, ReferencesOf(recorded));
    }
    static const LineReferences* ReferencesOf(const RecordedLine& recorded) {
        return recorded.references.empty() ? nullptr : &recorded.references;
    }
    bool IsKnown(std::string_view text) const {
        return known_.data != nullptr && text.data() == known_.data && text.size() == known_.size;
    }
    bool IsKnownPlain(std::string_view text) const { return IsKnown(text) && !known_.tags.AnyGeo(); }
    // The known tags of the text, or null.
    const LineTags* KnownTags(std::string_view text) const { return IsKnown(text) ? &known_.tags : nullptr; }
    void NotePlain(std::string_view text) { known_ = {text.data(), text.size(), LineTags(), nullptr}; }
    void NoteTags(std::string_view text, const LineTags& tags, const LineReferences* references = nullptr) {
        known_ = {text.data(), text.size(), tags, references};
    }
    // A class whose SubstituteVariables changes the line without calling
    // this class's calls this first.
    void ForgetPlain() { known_.data = nullptr; }
    // The line ProcessLine is substituting: only for it does the
    // substitution note that it found nothing.
    const std::string* substitutingLine_ = nullptr;

    bool noBreak_ = false;
    bool stampWritten_ = false;
    String stampText_;
    std::string noBreakText_;
    String optionListName_;
    int ifSkipDepth_ = 0;
    std::shared_ptr<const TemplateFunction> urlEncodeFunction_;

private:
    bool WriteHeader(const String& mimeType);
    // The tags of a substituted line, handled as ProcessLine describes.
    void ProcessTags(TemplateInput* input, std::string& line);
    // OutputLine for a text that holds "GEO_" (its tags known or not): the
    // copy it substitutes, checks and writes.
    void ExpandAndWrite(std::string_view text, bool known);
    void ExpandRecordedAndWrite(std::string_view text);
    void WriteSubstituted(std::string& line);
    void WriteExpanded(std::string& line, std::string_view expanded, bool conditional, bool backId);
    // EmitRaw in no-break mode or into the capture.
    void GatherOrCapture(std::string_view text);
    // The link rewriting of OutputLine, for lines with HREF and GEO_BACK_ID.
    void RewriteLinks(std::string& line);
    void SkipFalseNestedIf(TemplateInput* input, std::string& line);
    void HandleBlock(TemplateInput* input, std::string& line, const LineTags& tags);
    void PassOverBlock(TemplateInput* input, std::string& line);
    bool IsLoopEndLine(std::string_view line, const String& loopName) const;
    // The same for a line whose tags hold LOOP.
    static bool IsEndOfLoopWithLoopTag(std::string_view line, const String& loopName);

    // Counts one level of a step that may run again inside itself (a hook
    // may write a line while a line is being expanded) for as long as it lives.
    struct NestingLevel {
        explicit NestingLevel(size_t& counter) : depth(counter) { ++depth; }
        ~NestingLevel() { --depth; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;
        size_t& depth;
    };
    // The buffer of nesting level `level`, made on first use and kept.
    template <typename Buffer>
    static Buffer& BufferOfLevel(std::vector<std::unique_ptr<Buffer>>& buffers, size_t level) {
        if (buffers.size() <= level) buffers.push_back(std::make_unique<Buffer>());
        return *buffers[level];
    }

    // The buffers of one substitution, kept from line to line so that a
    // reference costs no allocation. A hook may write a line of its own
    // (substituted in turn) while a line is being substituted, so there is
    // one set per nesting level.
    struct SubstitutionScratch {
        String name;
        TemplateValue value;
        std::string built;    // a listed line being put together anew
        std::string escaped;  // an outside value's text for the page
        std::vector<String> arguments;
        String result;
    };
    std::vector<std::unique_ptr<SubstitutionScratch>> scratch_;
    // The function pass of SubstituteVariables, kept apart: few lines hold calls.
    int ReplaceFunctionCalls(std::string& line, size_t from, SubstitutionScratch& scratch);
    // SubstituteVariables for any other line (its tags known or not).
    void SubstituteUnlisted(std::string& line, const LineTags* known);
    // SubstituteVariables for a line as recorded, whose references are listed.
    void SubstituteListed(std::string& line, const LineReferences& listed);
    // Asks the listed references in order until one is answered (its value
    // left in the scratch) and answers it, or null when all were declined;
    // notes where the first declined one is. The line is not read.
    const LineReference* AskListedUntilAnswered(const LineReferences& listed, size_t& firstDeclined,
                                                SubstitutionScratch& scratch) {
        for (const LineReference& reference : listed.list) {
            scratch.value.Clear();
            if (ResolveListed(reference, scratch.value)) return &reference;
            if (firstDeclined == std::string::npos) firstDeclined = reference.at;
        }
        return nullptr;
    }
    void SubstituteListedFrom(std::string& line, const LineReferences& listed,
                                                const LineReference* reference, size_t firstDeclined,
                                                SubstitutionScratch& scratch);
    // The rescanning substitution, from `at` on.
    void SubstituteByScan(std::string& line, size_t at, int& replacements, SubstitutionScratch& scratch);
    // Asks about a listed reference, by the handle its name is bound to.
    // Defined here: it stands for ResolveVariable for every reference of a
    // replayed loop line.
    bool ResolveListed(const LineReference& reference, TemplateValue& value) {
        if (!reference.handle) reference.handle = BindVariable(reference.name);
        if (*reference.handle == VariableHandle::kByName) return ResolveVariable(reference.name, value);
        return GetBoundVariable(*reference.handle, reference.name, value) == 1;
    }
    size_t substitutionDepth_ = 0;
    // A block tag's line and what was read from it (the IF key and whether
    // it is negated, the loop name), kept per nesting level: the blocks in
    // a loop body come with the same lines on every round.
    struct BlockTagLine {
        std::string line;
        String argument;
        bool negated = false;
        uint32_t handle = 0;  // the LoopHandle or ConditionHandle the argument is bound to
        uint32_t run = 0;     // the outermost loop's run the line was kept in
    };
    bool IsReadAgain(const BlockTagLine& read, const std::string& line) const;
    // Keeps the line while a loop body is replayed (answers whether it did).
    bool KeepWhileReplaying(BlockTagLine& read, const std::string& line) const;
    std::vector<std::unique_ptr<BlockTagLine>> ifLines_;
    size_t ifLineDepth_ = 0;
    std::vector<std::unique_ptr<BlockTagLine>> loopLines_;
    size_t loopLineDepth_ = 0;
    // Counts the outermost loops' runs: what a block tag line was read and
    // bound to is kept only within the run it was kept in.
    uint32_t replayRun_ = 0;
    // OutputLine's copies of the lines it expands, one per nesting level.
    std::vector<std::unique_ptr<std::string>> outputBuffers_;
    size_t outputDepth_ = 0;

    int includeDepth_ = 0;
    int blockDepth_ = 0;
    int includesOpened_ = 0;  // of the page being expanded
    // The page's work so far, from the outermost Parse on.
    uint64_t pageWork_ = 0;
    bool pageStopped_ = false;
    void StopPage();
    // The input and line buffer of each include depth, kept from one file
    // to the next so that a page's includes reuse their memory.
    struct ParseFrame {
        TemplateInput input;
        std::string line;
    };
    std::vector<std::unique_ptr<ParseFrame>> frames_;
    std::string* capture_ = nullptr;
};

}  // namespace hodomex

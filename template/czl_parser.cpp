#include "template/czl_parser.h"

#include <sys/stat.h>

#include <utility>

#include "template/line_tags.h"
#include "template/page_line_writer.h"
#include "template/page_paths.h"
#include "template/tag_text.h"
#include "template/url_encode_function.h"

namespace hodomex {

namespace {

bool FileExists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CZLParser::CZLParser() : urlEncodeFunction_(std::make_shared<UrlEncodeFunction>()) { Reset(); }

CZLParser::~CZLParser() = default;

int CZLParser::Parse(const char* file) { return Parse(String(file), String("text/html")); }
int CZLParser::Parse(const String& file) { return Parse(file, String("text/html")); }
int CZLParser::Parse(const char* file, const String& mimeType) { return Parse(String(file), mimeType); }

int CZLParser::Parse(const String& file, const String& mimeType) {
    // The trace comments are built only when they are written.
    const auto traceFile = [&](const char* format) {
        if (traceLevel_ < 2) return;
        String comment;
        comment.Format(format, file.c_str());
        Trace(comment.str(), 2);
    };
    // A file nested deeper than the bound (a template that includes itself),
    // or one past the page's budget of includes, is treated as one that
    // cannot be opened, so a cycle ends and a page stays small.
    if (includeDepth_ == 0) {
        includesOpened_ = 0;
        pageWork_ = 0;
        pageStopped_ = false;
    }
    if (includeDepth_ >= kMaxIncludeDepth || (includeDepth_ > 0 && includesOpened_ >= kMaxIncludesPerPage)) {
        traceFile("<! Unable to open %s >\n");
        return 0;
    }
    if (frames_.size() <= static_cast<size_t>(includeDepth_)) frames_.push_back(std::make_unique<ParseFrame>());
    ParseFrame& frame = *frames_[static_cast<size_t>(includeDepth_)];
    TemplateInput* input = &frame.input;
    if (file.IsEmpty() || !input->Load(file.c_str())) {
        traceFile("<! Unable to open %s >\n");
        return 0;
    }
    // A file's lines are read once each: the file counts as a whole.
    CountPageWork(input->Size());
    if (!headerSent_) headerSent_ = WriteHeader(mimeType);
    traceFile("<! Opening %s >\n");

    // An included file reads its own lines: a loop that is being replayed
    // around the include must not feed the included file from its recorded
    // body (that file would never reach its end).
    LoopState outerLoop = std::exchange(loop_, LoopState{});
    if (includeDepth_ > 0) ++includesOpened_;
    ++includeDepth_;
    std::string& line = frame.line;
    SourceLine next;
    // Here no loop body is being replayed (a loop ends its replay before
    // it returns): the lines come from the file.
    while (!pageStopped_ && !input->AtEnd()) {
        NextInputLine(input, kLineBufferSize, next);
        if (next.text.empty()) {
            EmitRaw("\n");
        } else if (!next.tags.AnyGeo()) {
            WritePlainLine(next.text);
        } else {
            TakeLine(next, line);
            ProcessLine(input, line);
        }
    }
    --includeDepth_;
    loop_ = std::move(outerLoop);
    ForgetPlain();
    // The page goes out in whole buffers, not a write per line, and stays
    // buffered after the outermost template: whoever ends the request
    // flushes it with whatever is written after the page, in one write.
    return 1;
}

bool CZLParser::WriteHeader(const String& mimeType) {
    if (mimeType.IsEmpty()) {
        EmitRaw("Content-type: text/html\n\n");
    } else if (mimeType != "null") {
        constexpr std::string_view kField = "Content-type: ";
        std::string header;
        header.reserve(kField.size() + mimeType.str().size() + 2);
        header.append(kField).append(mimeType.str()).append("\n\n");
        EmitRaw(header);
    }
    // The stamp is made once, and only when a trace level shows it.
    if (traceLevel_ >= 1) {
        if (!stampWritten_) {
            stampText_ = "<!-- " + GetVersionText() + " " + __DATE__ + " " + __TIME__ + " -->\n";
            stampWritten_ = true;
        }
        Trace(stampText_.str(), 1);
    }
    return true;
}

void CZLParser::ProcessLine(TemplateInput* input, std::string& line) {
    substitutingLine_ = &line;
    SubstituteVariables(line);
    substitutingLine_ = nullptr;
    // A line known to hold no "GEO_" has no tags and goes out as it is.
    if (!IsKnownPlain(line)) ProcessTags(input, line);
    OutputLine(line);
    ForgetPlain();
}

void CZLParser::ProcessTags(TemplateInput* input, std::string& line) {
    // The line is read once for all the tags it holds (not at all when the
    // substitution left a line whose tags were known as it was); the tests
    // below take them in the order that decides between tags on one line.
    const LineTags* known = KnownTags(line);
    LineTags tags = known ? *known : LineTags(line);
    // The handlers may change the line; those that leave it as it is (the
    // hooks they call cannot reach it) note its tags again for OutputLine.
    ForgetPlain();
    if (!tags.AnyGeo()) {
        NotePlain(line);
        return;
    }
    // "<!>" switches tag recognition off for its line.
    if (tags.Any() && !(tags.TextOnlyKnown() ? tags.TextOnly() : HasTextOnlyMarker(line))) {
        if (tags.Has(LineTag::kComment)) {
            // The opening line is dropped without testing it for END; the
            // closing line goes on below.
            bool closed = false;
            while (!closed && !InputExhausted(input)) {
                ReadLine(input, line, kBlockLineLimit);
                closed = HasCommentTag(line) && HasEndWord(line);
            }
            if (!closed) line.clear();
            tags = LineTags(line);
        }
        if (tags.Has(LineTag::kNoBreak)) {
            if (HasEndWord(line)) {
                noBreak_ = false;
                if (!noBreakText_.empty()) {
                    const std::string joined = std::exchange(noBreakText_, std::string());
                    EmitRaw(joined);
                }
            } else {
                noBreak_ = true;
            }
        } else if (tags.Has(LineTag::kHidden)) {
            String unused;
            WriteHidden(String(), unused, 1);
            NoteTags(line, tags);
        } else if (tags.HasBlockTag()) {
            HandleBlock(input, line, tags);
        } else if (tags.Has(LineTag::kChecked)) {
            HandleChecked(input, line);
        } else if (tags.Has(LineTag::kOption)) {
            if (HasEndWord(line)) {
                optionListName_ = String();
            } else {
                GetTagArgument(TextAfter(line, "$GEO_OPTION"), optionListName_);
            }
            NoteTags(line, tags);
        } else if (tags.Has(LineTag::kSelected)) {
            HandleSelected(input, line);
        } else if (tags.Has(LineTag::kInput)) {
            String name;
            GetTagArgument(TextAfter(line, "$GEO_INPUT"), name);
            ResolveInput(name);
            NoteTags(line, tags);
        } else if (tags.Has(LineTag::kOutput)) {
            String name;
            GetTagArgument(TextAfter(line, "$GEO_OUTPUT"), name);
            WriteOutput(name);
            NoteTags(line, tags);
        } else if (tags.Has(LineTag::kUserDefined)) {
            HandleUserDefined(input, line);
        } else if (tags.Has(LineTag::kReturn)) {
            // The rest of this file is not read; an including file goes on.
            if (input) input->SkipToEnd();
        } else if (tags.Has(LineTag::kReadHtml)) {
            HandleReadHtml(input, line);
        }
    }
}

void CZLParser::NoOperation() {}

void CZLParser::Reset() {
    FunctionRegistry::Instance().Register(urlEncodeFunction_);
    requestParameters_.Clear();
    headerSent_ = false;
    noBreak_ = false;
    stampWritten_ = false;
    stampText_ = String();
    noBreakText_.clear();
    optionListName_ = String();
    ifSkipDepth_ = 0;
    pageWork_ = 0;
    pageStopped_ = false;
}

int CZLParser::SetTraceLevel(int level) { return traceLevel_ = level; }

int CZLParser::GetVariable(const String&, TemplateValue&) { return 0; }
VariableHandle CZLParser::BindVariable(const String&) { return VariableHandle::kByName; }
int CZLParser::GetBoundVariable(VariableHandle, const String& name, TemplateValue& value) { return GetVariable(name, value); }
int CZLParser::ReservedHookA(const String&) { return 0; }
int CZLParser::GetCheckedState(const String&, const String&) { return 0; }
int CZLParser::EvaluateCondition(const String&) { return 0; }
int CZLParser::WriteHidden(const String&, String&, int) { return 0; }
int CZLParser::BeginInsert(const String&) { return 0; }
int CZLParser::ReservedHookB() { return 0; }
int CZLParser::NextLoopItem(const String&) { return 0; }
LoopHandle CZLParser::BindLoop(const String&) { return LoopHandle::kByName; }
int CZLParser::NextBoundLoopItem(LoopHandle, const String& loopName) { return NextLoopItem(loopName); }
ConditionHandle CZLParser::BindCondition(const String&) { return ConditionHandle::kByName; }
int CZLParser::EvaluateBoundCondition(ConditionHandle, const String& key) { return EvaluateCondition(key); }
int CZLParser::WriteOutput(const String&) { return 0; }
int CZLParser::ReservedHookC(const String&) { return 0; }
int CZLParser::ReservedHookD(const String&) { return 0; }
int CZLParser::GetSelectedState(const String&, const String&, const String&) { return 0; }
int CZLParser::GetUserDefinedText(const String&, std::optional<String>&) { return 1; }
int CZLParser::LocateInclude(const String&, String&) { return 0; }
int CZLParser::GetBackFileName(String&) { return 0; }

void CZLParser::OutputLine(std::string_view text) {
    // Most lines hold no "GEO_": nothing to expand, no link to rewrite and
    // no conditional tag, so they go out as they are, without a copy.
    const bool known = IsKnown(text);
    if (known ? !known_.tags.AnyGeo() : text.find("GEO_") == std::string_view::npos) {
        ForgetPlain();
        EmitRaw(text);
        return;
    }
    // A recorded line as recorded (its tags and references known) whose
    // references are asked where it lies.
    if (known && known_.references && !known_.tags.AnyCall()) {
        ExpandRecordedAndWrite(text);
        return;
    }
    ExpandAndWrite(text, known);
}

// Kept apart from OutputLine so that the plain lines' way through it stays
// short (this one needs the registers and the stack of an expansion).
[[gnu::noinline]] void CZLParser::ExpandAndWrite(std::string_view text, bool known) {
    const LineTags tags = known ? known_.tags : LineTags();
    const LineReferences* const references = known ? known_.references : nullptr;
    ForgetPlain();
    // The copy is expanded in a buffer kept for the next such line; a hook
    // may write a line of its own meanwhile, so there is one per level. The
    // copy has the tags of the text, where they are known, for the
    // substitution to start from.
    std::string& line = BufferOfLevel(outputBuffers_, outputDepth_);
    const NestingLevel level(outputDepth_);
    line.assign(text);
    if (known) NoteTags(line, tags, references);
    // A substitution that replaces nothing keeps the tags it was given.
    const std::string* const outerLine = std::exchange(substitutingLine_, &line);
    SubstituteVariables(line);
    substitutingLine_ = outerLine;
    WriteSubstituted(line);
}

// ExpandAndWrite for a recorded line as recorded: its references are asked
// where it lies, and it is copied only when one is answered (the tag lines
// a loop body leaves to be written, whose tag names are declined, never are).
[[gnu::noinline]] void CZLParser::ExpandRecordedAndWrite(std::string_view text) {
    const LineTags tags = known_.tags;
    const LineReferences& references = *known_.references;
    ForgetPlain();
    std::string& line = BufferOfLevel(outputBuffers_, outputDepth_);
    const NestingLevel level(outputDepth_);
    SubstitutionScratch& scratch = BufferOfLevel(scratch_, substitutionDepth_);
    const NestingLevel substitution(substitutionDepth_);
    size_t firstDeclined = std::string::npos;
    const LineReference* const answered = AskListedUntilAnswered(references, firstDeclined, scratch);
    ForgetPlain();  // a hook may have written lines, whose substitution noted them
    if (!answered) {
        WriteExpanded(line, text, tags.Has(LineTag::kIf) || tags.Has(LineTag::kElse), tags.AnyBackId());
        return;
    }
    line.assign(text);
    const std::string* const outerLine = std::exchange(substitutingLine_, &line);
    SubstituteListedFrom(line, references, answered, firstDeclined, scratch);
    substitutingLine_ = outerLine;
    WriteSubstituted(line);
}

// The end of ExpandAndWrite for the substituted line, with the tags the
// substitution left known.
[[gnu::always_inline]] inline void CZLParser::WriteSubstituted(std::string& line) {
    const LineTags* const kept = KnownTags(line);
    const bool conditional = kept ? kept->Has(LineTag::kIf) || kept->Has(LineTag::kElse)
                                  : Contains(line, "$GEO_IF") || Contains(line, "$GEO_ELSE");
    const bool backId = kept ? kept->AnyBackId() : Contains(line, "GEO_BACK_ID");
    ForgetPlain();
    WriteExpanded(line, line, conditional, backId);
}

// The end of ExpandAndWrite for the expanded text (in `line`, or where it
// lies): its links rewritten, and written unless it is a conditional tag
// line.
[[gnu::always_inline]] inline void CZLParser::WriteExpanded(std::string& line, std::string_view expanded, bool conditional, bool backId) {
    if (backId && (Contains(expanded, "HREF") || Contains(expanded, "href"))) {
        if (expanded.data() != line.data()) line.assign(expanded);
        RewriteLinks(line);
        // Conditional tag lines written as "<!...>" declarations never reach the page.
        if (Contains(line, "<!") && (Contains(line, "$GEO_IF") || Contains(line, "$GEO_ELSE"))) return;
        EmitRaw(line);
        return;
    }
    if (conditional && Contains(expanded, "<!")) return;
    EmitRaw(expanded);
}

String CZLParser::GetVersionText() { return String("borvellib ") + "4.6"; }

void CZLParser::AppendNoBreak(std::string_view text) {
    // What was gathered before holds no line feed already: only the new
    // part is turned into blanks, so a long no-break stretch stays linear.
    const size_t start = noBreakText_.size();
    if (text != "\n") noBreakText_.append(text);
    for (size_t i = start; i < noBreakText_.size(); ++i) {
        if (noBreakText_[i] == '\n') noBreakText_[i] = ' ';
    }
    size_t end = noBreakText_.size();
    while (end > 1 && noBreakText_[end - 1] == ' ') --end;
    noBreakText_.resize(end);
}

void CZLParser::EmitRaw(std::string_view text) {
    CountPageBytes(text.size());
    if (!noBreak_ && !capture_) {
        // One thread writes the page: the stream needs no locking per call.
        WritePageLine(stdout, text);
        return;
    }
    GatherOrCapture(text);
}

[[gnu::noinline]] void CZLParser::GatherOrCapture(std::string_view text) {
    if (noBreak_) {
        AppendNoBreak(text);
    } else {
        capture_->append(text);
        capture_->push_back('\n');
    }
}

void CZLParser::WritePage(std::string_view text) {
    if (capture_) {
        capture_->append(text);
    } else {
        fwrite_unlocked(text.data(), 1, text.size(), stdout);
    }
}

[[gnu::cold, gnu::noinline]] void CZLParser::StopPage() {
    if (pageStopped_) return;
    pageStopped_ = true;
    Trace(kPageStoppedComment, 2);
}

void CZLParser::Trace(std::string_view message, int level) {
    if (traceLevel_ >= level) EmitRaw(message);
}

int CZLParser::FindTemplate(const String& directory, const String& name, String& path) {
    if (directory.IsEmpty() && name.IsEmpty()) return -1;
    // One text for all the candidates: the extensions take turns at its end.
    String candidate = JoinPath(directory, name);
    std::string& text = candidate.str();
    const size_t baseLength = text.size();
    for (const char* extension : {".html", ".htm", ".xml"}) {
        text.resize(baseLength);
        text.append(extension);
        if (FileExists(text.c_str())) {
            path = std::move(candidate);
            return 0;
        }
    }
    return -1;
}

}  // namespace hodomex

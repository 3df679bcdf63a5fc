// The control tags: $GEO_IF, $GEO_LOOP, $GEO_INSERT, $GEO_LIST and
// $GEO_READ_HTML. Each handler reads the lines of its block itself and hands
// the lines to expand back to ProcessLine, so blocks nest by recursion. The
// line buffer is shared: when a handler returns, the buffer holds the line
// it ended on, and ProcessLine offers that line to OutputLine. A block whose
// end line never comes runs to the end of its input and leaves the buffer
// empty, so that its last line is not written a second time.
#include "template/czl_parser.h"
#include "template/line_cut.h"
#include "template/line_tags.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kIfTag = "$GEO_IF";

}  // namespace

bool CZLParser::IsLoopEndLine(std::string_view line, const String& loopName) const {
    return Contains(line, "$GEO_LOOP") && IsEndOfLoopWithLoopTag(line, loopName);
}

bool CZLParser::IsEndOfLoopWithLoopTag(std::string_view line, const String& loopName) {
    return ContainsEndWord(line) && Contains(line, loopName.str());
}

// Lines are kept only while a loop body is replayed: elsewhere a block tag
// line seldom comes twice. What was kept in an earlier run of an outermost
// loop (another loop, or one of an included file) is read again: the
// handles it was bound to are the application's of that moment.
bool CZLParser::IsReadAgain(const BlockTagLine& read, const std::string& line) const {
    return loop_.Replaying() && read.run == replayRun_ && read.line == line;
}

bool CZLParser::KeepWhileReplaying(BlockTagLine& read, const std::string& line) const {
    if (loop_.Replaying()) {
        read.line = line;
        read.run = replayRun_;
        return true;
    }
    read.line.clear();
    return false;
}

// The block tags, in the order ProcessLine tests them, each one level
// deeper; a block beyond the depth bound is passed over.
void CZLParser::HandleBlock(TemplateInput* input, std::string& line, const LineTags& tags) {
    if (blockDepth_ >= kMaxBlockDepth) {
        Trace("<! Block nested too deeply >\n", 2);
        PassOverBlock(input, line);
        return;
    }
    ++blockDepth_;
    if (tags.Has(LineTag::kInsert)) {
        HandleInsert(input, line);
    } else if (tags.Has(LineTag::kList)) {
        HandleList(input, line);
    } else if (tags.Has(LineTag::kIf)) {
        HandleIf(input, line);
    } else {
        HandleLoop(input, line);
    }
    --blockDepth_;
}

// Reads a block to its end line without expanding anything, and leaves that
// end line in the buffer as the handlers do (nothing, when it never comes).
// An IF block counts the IF blocks nested in it; a LOOP block ends at its
// own end line, as a loop without items does.
void CZLParser::PassOverBlock(TemplateInput* input, std::string& line) {
    if (HasIfTag(line) && !HasInsertTag(line) && !HasListTag(line)) {
        SkipFalseNestedIf(input, line);
        if (!HasIfTag(line)) line.clear();
        return;
    }
    const bool insert = HasInsertTag(line);
    const bool list = !insert && HasListTag(line);
    String loopName;
    if (!insert && !list) GetTagArgument(TextAfter(line, "$GEO_LOOP"), loopName);
    while (!InputExhausted(input)) {
        ReadLine(input, line, insert ? kInsertLineLimit : kBlockLineLimit);
        if (insert ? HasInsertTag(line) && HasEndWord(line)
                   : list ? HasListTag(line) && HasEndWord(line) : IsLoopEndLine(line, loopName)) {
            return;
        }
    }
    line.clear();
}

// `$GEO_IF key` or `$GEO_IF NOT key`, optional $GEO_ELSE lines, up to
// `$GEO_IF END`. Only the three letters after the blanks decide negation,
// so "NOTICE" is read as NOT "ICE".
void CZLParser::HandleIf(TemplateInput* input, std::string& line) {
    // What the line says is kept for the next IF of this nesting level: in
    // a loop being replayed it is the same line on every round.
    BlockTagLine& read = BufferOfLevel(ifLines_, ifLineDepth_);
    const NestingLevel level(ifLineDepth_);
    if (!IsReadAgain(read, line)) {
        std::string_view rest = TextAfter(line, kIfTag);
        read.negated = false;
        if (Contains(rest, "NOT")) {
            size_t i = 0;
            while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
            if (rest.substr(i, 3) == "NOT") {
                read.negated = true;
                rest = rest.substr(i + 3);
            }
        }
        GetTagArgument(rest, read.argument);
        // Bound only when kept: elsewhere the key is asked once.
        read.handle = KeepWhileReplaying(read, line) ? static_cast<uint32_t>(BindCondition(read.argument)) : 0;
    }
    const auto handle = static_cast<ConditionHandle>(read.handle);
    bool truth = (handle == ConditionHandle::kByName ? EvaluateCondition(read.argument)
                                                     : EvaluateBoundCondition(handle, read.argument)) != 0;
    if (read.negated) truth = !truth;

    SourceLine next;
    while (!InputExhausted(input)) {
        if (!NextSourceLine(input, kBlockLineLimit, next) || next.text.empty()) continue;  // empty lines are dropped
        // A line without tags goes out or is passed over where it lies, and
        // so is a tag line of a false branch that cannot end it or turn it.
        LineTags tags = next.tags;
        if (!tags.AnyGeo()) {
            if (truth) WritePlainLine(next.text);
            continue;
        }
        if (!truth && !tags.Has(LineTag::kIf) && !tags.Has(LineTag::kElse)) continue;
        TakeLine(next, line);
        if (tags.Has(LineTag::kIf)) {
            if (IsIfEndAt(line, tags.IfAt())) return;
            if (!truth) {
                SkipFalseNestedIf(input, line);
                tags = LineTags(line);
            }
        }
        if (tags.Has(LineTag::kElse)) truth = !truth;
        if (truth) ProcessLine(input, line);
    }
    line.clear();  // no end line: nothing of the block is offered again
}

// Skips a nested IF block inside a false branch, its ELSE lines included,
// and leaves its end line in the buffer.
void CZLParser::SkipFalseNestedIf(TemplateInput* input, std::string& line) {
    ++ifSkipDepth_;
    while (!InputExhausted(input)) {
        ReadLine(input, line, kBlockLineLimit);
        if (!HasIfTag(line)) continue;
        if (HasEndWord(line)) {
            if (--ifSkipDepth_ < 1) break;
        } else {
            ++ifSkipDepth_;
        }
    }
    ifSkipDepth_ = 0;
}

// `$GEO_LOOP name` up to a line holding "$GEO_LOOP", "END" and the name.
// The outermost loop records its body once (empty lines left out) and every
// loop, nested ones included, replays it from the recorded lines.
void CZLParser::HandleLoop(TemplateInput* input, std::string& line) {
    if (++loop_.depth == 0) ++replayRun_;
    // The name is kept in a buffer of the loop's nesting level with the
    // line it was read from: a nested loop starts again, from the same
    // line, on every round of the loop around it.
    BlockTagLine& read = BufferOfLevel(loopLines_, loopLineDepth_);
    const NestingLevel level(loopLineDepth_);
    if (!IsReadAgain(read, line)) {
        GetTagArgument(TextAfter(line, "$GEO_LOOP"), read.argument);
        KeepWhileReplaying(read, line);
        read.handle = static_cast<uint32_t>(BindLoop(read.argument));
    }
    const String& name = read.argument;
    const auto handle = static_cast<LoopHandle>(read.handle);
    const bool outermost = loop_.depth == 0;
    SourceLine next;
    if (outermost) {
        loop_.recording = true;
        loop_.recordedEnd = false;
        while (!InputExhausted(input)) {
            if (!NextSourceLine(input, kBlockLineLimit, next) || next.text.empty()) continue;
            TakeLine(next, line);
            // Each round hands the tag lines to ProcessTags, which needs to know this.
            if (next.tags.Any()) next.tags.LookForTextOnlyMarker(line);
            loop_.body.push_back({line, next.tags,
                                  next.tags.Any() && !next.tags.AnyCall() ? FindLineReferences(line) : LineReferences()});
            if (next.tags.Has(LineTag::kLoop) && IsEndOfLoopWithLoopTag(line, name)) {
                loop_.recordedEnd = true;
                break;
            }
        }
        loop_.recording = false;
        loop_.replayIndex = 0;
    }
    // Whether a line just replayed is this loop's end line. Recording
    // stopped at the outermost loop's end line: it is the last one recorded.
    const auto isEndLine = [&](const RecordedLine& recorded) {
        if (!recorded.tags.Has(LineTag::kLoop)) return false;
        if (outermost) return loop_.recordedEnd && loop_.replayIndex == loop_.body.size();
        return IsEndOfLoopWithLoopTag(recorded.text, name);
    };
    const size_t start = loop_.replayIndex;
    bool atEnd = false;  // whether the buffer holds the end line
    // Every round asks the application for its next item.
    // A page stopped for its work ends every loop.
    while (!PageStopped() &&
           (handle == LoopHandle::kByName ? NextLoopItem(name) : NextBoundLoopItem(handle, name)) != 0) {
        atEnd = false;
        loop_.replayIndex = start;
        // The body is being replayed here: its lines are taken from it as
        // NextSourceLine would give them.
        while (loop_.replayIndex < loop_.body.size() && !PageStopped()) {
            const RecordedLine& recorded = loop_.body[loop_.replayIndex++];
            CountPageLine(recorded.text.size());
            if (!recorded.tags.AnyGeo()) {
                // Written where it was recorded; the buffer is left empty,
                // which no more than the line itself can be an end line.
                line.clear();
                WritePlainLine(recorded.text);
                continue;
            }
            TakeRecordedLine(recorded, line);
            if (isEndLine(recorded)) {
                atEnd = true;
                break;
            }
            ProcessLine(input, line);
        }
    }
    // With no items (or a body without its end line) move on to the end
    // line; only a line with a LOOP tag can be it.
    if (!atEnd) atEnd = IsLoopEndLine(line, name);
    while (!atEnd && !InputExhausted(input)) {
        if (!NextSourceLine(input, kBlockLineLimit, next) || !next.tags.Has(LineTag::kLoop)) continue;
        TakeLine(next, line);
        atEnd = IsEndOfLoopWithLoopTag(line, name);
    }
    if (!atEnd) line.clear();
    if (outermost) {
        loop_.body.clear();
        loop_.replayIndex = 0;
        ForgetPlain();
    }
    --loop_.depth;
}

// `$GEO_INSERT name` up to `$GEO_INSERT END`: expanded in place with the
// shorter line limit; empty lines are kept.
void CZLParser::HandleInsert(TemplateInput* input, std::string& line) {
    String name;
    GetTagArgument(TextAfter(line, "$GEO_INSERT"), name);
    BeginInsert(name);
    SourceLine next;
    while (!InputExhausted(input)) {
        NextSourceLine(input, kInsertLineLimit, next);
        if (!next.tags.AnyGeo()) {
            WritePlainLine(next.text);
            continue;
        }
        TakeLine(next, line);
        if (next.tags.Has(LineTag::kInsert) && HasEndWord(line)) return;
        ProcessLine(input, line);
    }
    line.clear();
}

// `$GEO_LIST` up to `$GEO_LIST END`: a selection list whose option matching
// the request value (from the parser's own store) is marked " selected ",
// with simple condition filtering by "<!$GEO_IF key>" ... "<!$GEO_IF END>"
// (no NOT, no ELSE, no nesting).
void CZLParser::HandleList(TemplateInput* input, std::string& line) {
    bool marking = false;
    String selected;
    bool filtering = false;
    bool filterTruth = true;
    while (!InputExhausted(input)) {
        ReadLine(input, line, kBlockLineLimit);
        if (HasListTag(line) && HasEndWord(line)) return;

        const size_t select = FindEitherCase(line, "SELECT", "select");
        if (select != std::string::npos) {
            const size_t nameAt = FindEitherCase(line, "NAME", "name", select + 6);
            std::string listName;
            if (nameAt != std::string::npos && QuotedText(line, nameAt + 4, listName)) {
                OutputLine(line);
                selected = String();
                marking = requestParameters_.GetField(listName.c_str(), selected);
                continue;
            }
        }
        if (marking) {
            const size_t option = FindEitherCase(line, "OPTION", "option");
            const size_t valueAt =
                option == std::string::npos ? std::string::npos : FindEitherCase(line, "VALUE", "value", option + 6);
            const size_t quote = valueAt == std::string::npos ? std::string::npos : line.find('"', valueAt + 5);
            if (quote != std::string::npos && String(line.substr(quote + 1, selected.str().size())) == selected) {
                line.insert(valueAt, " selected ");
                ForgetPlain();
                CutLineOutsideMarkup(line, kLineBufferSize - 1);
            }
        }
        if (line.compare(0, 2, "<!") == 0 && HasIfTag(line)) {
            if (IsIfEndLine(line)) {
                filtering = false;
            } else {
                String key;
                GetTagArgument(TextAfter(line, kIfTag), key);
                filtering = true;
                filterTruth = EvaluateCondition(key) != 0;
            }
            continue;
        }
        if (filtering && !filterTruth) continue;
        ProcessLine(input, line);
    }
    line.clear();
}

// `$GEO_READ_HTML name`: the included file is expanded here with the same
// parser state; no second header is written.
void CZLParser::HandleReadHtml(TemplateInput*, std::string& line) {
    String name;
    GetTagArgument(TextAfter(line, "$GEO_READ_HTML"), name);
    String path;
    LocateInclude(name, path);
    Parse(path);
}

}  // namespace hodomex

// Expanding @GEO_ function calls and $GEO_ references in one line.
//
// First every function call, then every variable reference, is replaced;
// after each replacement the scan starts again at the beginning of the line,
// so a value that holds a reference is expanded in turn. At most
// kMaxReplacementsPerLine replacements are made per line, and none once the
// text has grown far past what the line can keep; anything left stays as
// written. The result is cut to 8191 bytes, never inside markup (line_cut.h).
//
// A replayed loop line whose references were listed when the body was
// recorded goes from one listed reference to the next, and is put together
// anew, for as long as that gives what the rescans would (SubstituteListed);
// any other line, and a listed one from the first value after which a rescan
// might find something else, is rewritten in place and rescanned. Starting
// again at the beginning is done without reading the unchanged front of the line once more where that
// cannot find anything: text before a replacement is as it was, so a new
// scan from the start would meet nothing before the first reference that
// this scan declined, nor, when it declined none, before the four bytes in
// front of the replacement (a "$GEO" or "@GEO" there may now continue into
// the new text). Declined references are thus asked again, exactly as a
// scan from the start asks them.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "template/czl_parser.h"
#include "template/line_builder.h"
#include "template/line_cut.h"
#include "template/tag_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kVariablePrefix = "$GEO_";
constexpr std::string_view kFunctionPrefix = "@GEO_";
// Past this size nothing more is replaced: the line keeps only its first
// 8191 bytes anyway, and rescanning a huge text would be slow.
constexpr size_t kMaxWorkSize = 8 * CZLParser::kLineBufferSize;

// Where the next scan starts after a replacement at `at` (both prefixes
// are five bytes long).
size_t RescanStart(size_t at, size_t firstDeclined) {
    constexpr size_t kReach = kVariablePrefix.size() - 1;
    if (firstDeclined != std::string::npos) return firstDeclined;
    return at >= kReach ? at - kReach : 0;
}

// What the substitution needs to know of a value's bytes: whether EscapeHtml
// might change it (it rewrites only &<>"'$@), whether it holds a '$' (that
// might start a new name) or a '_' (without one, no "GEO_" can form, see
// LineReferences).
enum ByteClass : uint8_t { kEscapedByte = 1, kDollarByte = 2, kUnderscoreByte = 4 };

struct ByteClassTable {
    uint8_t classes[256];
    constexpr ByteClassTable() : classes() {
        for (const unsigned char c : std::string_view("&<>\"'$@")) classes[c] = kEscapedByte;
        classes[static_cast<unsigned char>('$')] |= kDollarByte;
        classes[static_cast<unsigned char>('_')] = kUnderscoreByte;
    }
};
constexpr ByteClassTable kByteClasses{};

// The classes of all the bytes of the text, their table entries joined
// before one test: values are short, so the loop's own counting and
// branches weigh as much as the look-ups. Eight bytes a round, the last
// round (or the two rounds of four of a shorter text) overlapping the bytes
// before, which joining their classes again leaves as they are.
uint8_t ByteClassesOf(std::string_view text) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const uint8_t* const classes = kByteClasses.classes;
    const auto four = [classes](const unsigned char* c) {
        return static_cast<uint8_t>(classes[c[0]] | classes[c[1]] | classes[c[2]] | classes[c[3]]);
    };
    if (size >= 8) {
        uint8_t found = 0;
        for (const unsigned char* c = begin;; c += 8) {
            if (c > begin + size - 8) c = begin + size - 8;
            found |= four(c) | four(c + 4);
            if (c == begin + size - 8) return found;
        }
    }
    if (size >= 4) return four(begin) | four(begin + size - 4);
    uint8_t found = 0;
    for (size_t i = 0; i < size; ++i) found |= classes[begin[i]];
    return found;
}

// Kept out of the substitution loops: few values need it.
[[gnu::noinline]] std::string_view EscapedPageText(const TemplateValue& value, std::string& escaped) {
    escaped = std::move(EscapeHtml(value.Raw()).str());
    return escaped;
}

// The text that goes into the page for a value whose bytes are of
// `classes`: outside text that holds something to escape escaped (into
// `escaped`), any other text as it is, without a copy.
inline std::string_view PageTextOf(const TemplateValue& value, uint8_t classes, std::string& escaped) {
    if (!value.IsFromOutside() || (classes & kEscapedByte) == 0) return value.Raw().str();
    return EscapedPageText(value, escaped);
}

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
    // Most lines are plain text. Every call and reference holds "GEO_", so
    // none starts before the byte in front of the first one.
    // A line whose tags are known tells where its first one is.
    const LineTags* known = KnownTags(line);
    if (known && !known->AnyGeo()) return;
    // A recorded line as recorded lists its references (one without calls,
    // whose function pass is not made).
    if (known && !known->AnyCall() && known_.references) {
        SubstituteListed(line, *known_.references);
    } else {
        SubstituteUnlisted(line, known);
    }
}

[[gnu::noinline]] void CZLParser::SubstituteUnlisted(std::string& line, const LineTags* known) {
    const size_t firstGeo = known ? known->FirstGeo() : line.find("GEO_");
    if (firstGeo == std::string::npos) {
        // ProcessLine and OutputLine need not search the line again.
        if (&line == substitutingLine_) NotePlain(line);
        return;
    }
    // Kept for ProcessLine's tag pass while the line stays as it is.
    const bool keepTags = known && &line == substitutingLine_;
    const LineTags knownTags = keepTags ? *known : LineTags();
    ForgetPlain();
    const size_t firstPossible = firstGeo > 0 ? firstGeo - 1 : 0;
    SubstitutionScratch& scratch = BufferOfLevel(scratch_, substitutionDepth_);
    const NestingLevel level(substitutionDepth_);

    // A line whose tags are known to hold no call needs no function pass.
    int replacements = known && !known->AnyCall() ? 0 : ReplaceFunctionCalls(line, firstPossible, scratch);
    // The function pass may have changed the front of the line; when it did
    // not, a reference right at the first "GEO_" is the first one.
    size_t at = std::string::npos;
    if (replacements == 0 && firstGeo > 0 && line[firstGeo - 1] == '$') {
        at = firstGeo - 1;
    } else {
        at = FindTagStart(line, '$', replacements == 0 ? firstPossible : 0);
    }
    SubstituteByScan(line, at, replacements, scratch);

    if (replacements > 0) CutLineOutsideMarkup(line, kLineBufferSize - 1);
    // A hook may have written lines, whose substitution noted them.
    ForgetPlain();
    if (keepTags && replacements == 0) NoteTags(line, knownTags);
}

// A line as recorded, with its references listed: the next reference is the
// next listed. A scan from the start would find no other as long as no
// replacement put in, or came after, a '$' that may start a new name, and
// none came after a declined reference (which the scan asks again); the
// rest of the line after a declined reference is as it was, so the scan
// would find the next listed one next. Meanwhile the line is put together
// anew from the text between the references and the values, rather than
// moving the rest of the line at every replacement. At the first
// replacement that breaks the rule the line is put together with it and
// the scan takes over.
void CZLParser::SubstituteListed(std::string& line, const LineReferences& listed) {
    // Kept for ProcessLine's tag pass while the line stays as it is.
    const bool substituting = &line == substitutingLine_;
    const LineTags knownTags = known_.tags;
    ForgetPlain();
    SubstitutionScratch& scratch = BufferOfLevel(scratch_, substitutionDepth_);
    const NestingLevel level(substitutionDepth_);
    // Up to the first reference answered the line stays as it is (tag lines
    // hold a tag name, which is asked and declined, and nothing else).
    size_t firstDeclined = std::string::npos;
    if (const LineReference* answered = AskListedUntilAnswered(listed, firstDeclined, scratch)) {
        SubstituteListedFrom(line, listed, answered, firstDeclined, scratch);
        return;
    }
    // A hook may have written lines, whose substitution noted them.
    ForgetPlain();
    if (substituting) NoteTags(line, knownTags, &listed);
}

// SubstituteListed from the first reference answered on (its value in the
// scratch).
[[gnu::noinline]] void CZLParser::SubstituteListedFrom(std::string& line, const LineReferences& listed, const LineReference* reference,
                                     size_t firstDeclined, SubstitutionScratch& scratch) {
    const bool substituting = &line == substitutingLine_;
    LineBuilder built(scratch.built);
    size_t copied = 0;  // the bytes of the line before this are in `built`
    int replacements = 0;
    uint8_t valueClasses = 0;
    // Whether every reference was replaced while listed.
    bool allReplaced = firstDeclined == std::string::npos;
    bool handedOver = false;
    for (const LineReference* const end = listed.list.data() + listed.list.size();;) {
        const TemplateValue& value = scratch.value;
        // One pass over the value tells whether outside text needs escaping
        // and what the listing needs to know.
        const uint8_t classes = ByteClassesOf(value.Raw().str());
        valueClasses |= classes;
        const std::string_view text = PageTextOf(value, classes, scratch.escaped);
        built.Append(line.data() + copied, reference->at - copied);
        copied = reference->at + reference->name.str().size();
        ++replacements;
        // The bytes in front of a reference are known unless the value
        // before reaches into them; then they are the end of what is built.
        const bool dollarInFront = reference->frontHoldsValue ? built.DollarInLast(kVariablePrefix.size() - 1)
                                                              : reference->dollarInFront;
        if (firstDeclined != std::string::npos || dollarInFront ||
            ((classes & kDollarByte) != 0 && text.find('$') != std::string_view::npos)) {
            const size_t at = built.Size();
            built.Append(text.data(), text.size());
            built.Append(line.data() + copied, line.size() - copied);
            line.assign(built.Data(), built.Size());
            SubstituteByScan(line, FindTagStart(line, '$', RescanStart(at, firstDeclined)), replacements, scratch);
            allReplaced = false;
            handedOver = true;
            break;
        }
        built.Append(text.data(), text.size());
        // The next reference answered, the declined ones before it noted.
        bool resolved = false;
        while (!resolved && ++reference != end) {
            if (replacements >= kMaxReplacementsPerLine || built.Size() + (line.size() - copied) > kMaxWorkSize) break;
            scratch.value.Clear();
            resolved = ResolveListed(*reference, scratch.value);
            if (!resolved && firstDeclined == std::string::npos) firstDeclined = built.Size() + (reference->at - copied);
        }
        if (!resolved) {
            allReplaced = allReplaced && reference == end && firstDeclined == std::string::npos;
            break;
        }
    }
    if (!handedOver) {
        built.Append(line.data() + copied, line.size() - copied);
        line.assign(built.Data(), built.Size());
        // Put together once: the page's work grows by the line.
        CountPageBytes(line.size());
    }

    CutLineOutsideMarkup(line, kLineBufferSize - 1);
    // A hook may have written lines, whose substitution noted them.
    ForgetPlain();
    if (substituting && allReplaced && listed.geoOnlyInReferences && (valueClasses & kUnderscoreByte) == 0) {
        // Its "GEO_" were all in its references, each replaced by a value
        // without '_': the line holds no "GEO_", and ProcessLine and
        // OutputLine need not search it.
        NotePlain(line);
    }
}

// The rescanning substitution from `at` on: after each replacement the scan
// starts again at the beginning of the line (see RescanStart for the part
// it need not read).
[[gnu::always_inline]] inline void CZLParser::SubstituteByScan(std::string& line, size_t at, int& replacements, SubstitutionScratch& scratch) {
    size_t firstDeclined = std::string::npos;
    while (at != std::string::npos && replacements < kMaxReplacementsPerLine && line.size() <= kMaxWorkSize) {
        const size_t nameLength = NameLengthInString(line, at);
        scratch.name.str().assign(line.data() + at, nameLength);
        scratch.value.Clear();
        if (ResolveVariable(scratch.name, scratch.value)) {
            const TemplateValue& value = scratch.value;
            // Outside text is escaped for the page; text that holds nothing
            // to escape goes in as it is, without a copy.
            const uint8_t classes = value.IsFromOutside() ? ByteClassesOf(value.Raw().str()) : 0;
            line.replace(at, nameLength, PageTextOf(value, classes, scratch.escaped));
            ++replacements;
            // The rest of the line moved: the page's work grows by the line.
            CountPageBytes(line.size());
            at = FindTagStart(line, '$', RescanStart(at, firstDeclined));
            firstDeclined = std::string::npos;
        } else {
            if (firstDeclined == std::string::npos) firstDeclined = at;
            at = FindTagStart(line, '$', at + nameLength);
        }
    }
}

// The function pass: every @GEO_ call, rescanned as the variable pass is.
// Answers the number of replacements made.
[[gnu::noinline]] int CZLParser::ReplaceFunctionCalls(std::string& line, size_t from, SubstitutionScratch& scratch) {
    int replacements = 0;
    auto mayReplace = [&] { return replacements < kMaxReplacementsPerLine && line.size() <= kMaxWorkSize; };
    // Asks the hook about the reference of `length` bytes at `at`.
    auto resolve = [&](size_t at, size_t length) {
        scratch.name.str().assign(line.data() + at, length);
        scratch.value.Clear();
        return ResolveVariable(scratch.name, scratch.value);
    };

    // The argument list of a call starts right after the name. Arguments are
    // "literal" texts and $GEO_ references (by their raw value; an unknown
    // one is left out); anything between them is skipped. Answers the
    // position just after the closing ')', or the end of the line.
    auto parseArguments = [&](size_t start, std::vector<String>& arguments) {
        arguments.clear();
        size_t at = start;
        for (;;) {
            at = line.find_first_of("\"$)", at);
            if (at == std::string::npos) return line.size();
            if (line[at] == ')') return at + 1;
            if (line.compare(at, kVariablePrefix.size(), kVariablePrefix) == 0) {
                const size_t length = NameLengthInString(line, at);
                if (resolve(at, length)) arguments.push_back(scratch.value.Raw());
                at += length;
            } else {
                const size_t close = line.find('"', at + 1);
                const size_t stop = close == std::string::npos ? line.size() : close;
                arguments.emplace_back(std::string_view(line).substr(at + 1, stop - at - 1));
                at = close == std::string::npos ? line.size() : close + 1;
            }
        }
    };

    size_t at = FindTagStart(line, '@', from);
    if (at == std::string::npos) return 0;
    String functionName;
    size_t firstDeclined = std::string::npos;
    while (at != std::string::npos && mayReplace()) {
        const size_t nameLength = NameLengthInString(line, at);
        const size_t end = parseArguments(at + nameLength, scratch.arguments);
        functionName.str().assign(line, at, nameLength);
        scratch.result.str().clear();
        if (ApplyFunction(functionName, scratch.arguments, scratch.result)) {
            line.replace(at, end - at, scratch.result.str());
            ++replacements;
            CountPageBytes(line.size());
            at = FindTagStart(line, '@', RescanStart(at, firstDeclined));
            firstDeclined = std::string::npos;
        } else {
            if (firstDeclined == std::string::npos) firstDeclined = at;
            at = FindTagStart(line, '@', end);
        }
    }
    return replacements;
}

}  // namespace hodomex

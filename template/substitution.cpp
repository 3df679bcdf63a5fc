// Expanding @GEO_ function calls and $GEO_ references in one line.
//
// First every function call, then every variable reference, is replaced;
// after each replacement the scan starts again at the beginning of the line,
// so a value that holds a reference is expanded in turn. At most
// kMaxReplacementsPerLine replacements are made per line, and none once the
// text has grown far past what the line can keep; anything left stays as
// written. The result is cut to 8191 bytes.
//
// The line is rewritten in place. Starting again at the beginning is done
// without reading the unchanged front of the line once more where that
// cannot find anything: text before a replacement is as it was, so a new
// scan from the start would meet nothing before the first reference that
// this scan declined, nor, when it declined none, before the four bytes in
// front of the replacement (a "$GEO" or "@GEO" there may now continue into
// the new text). Declined references are thus asked again, exactly as a
// scan from the start asks them.
#include <cstring>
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

// Where the next scan starts after a replacement at `at` (both prefixes
// are five bytes long).
size_t RescanStart(size_t at, size_t firstDeclined) {
    constexpr size_t kReach = kVariablePrefix.size() - 1;
    if (firstDeclined != std::string::npos) return firstDeclined;
    return at >= kReach ? at - kReach : 0;
}

// Whether EscapeHtml might change the text: it rewrites only these bytes.
struct EscapedByteTable {
    bool escaped[256];
    constexpr EscapedByteTable() : escaped() {
        for (const unsigned char c : std::string_view("&<>\"'$@")) escaped[c] = true;
    }
};
constexpr EscapedByteTable kEscapedBytes{};

// Four bytes a round, their table entries joined before one test: values
// are short, so the loop's own counting and branches weigh as much as the
// look-ups (a test of whole words against the seven bytes costs more).
bool NeedsEscaping(std::string_view text) {
    const auto* c = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = c + text.size();
    const bool* const escaped = kEscapedBytes.escaped;
    for (; end - c >= 4; c += 4) {
        if (escaped[c[0]] | escaped[c[1]] | escaped[c[2]] | escaped[c[3]]) return true;
    }
    for (; c < end; ++c) {
        if (escaped[*c]) return true;
    }
    return false;
}

// Whether the text put in at `at` or the four bytes in front of it hold a
// '$': only there may a scan from the start find a name that the line did
// not hold before.
bool MayStartName(const std::string& line, size_t at, size_t length) {
    const size_t from = at >= kVariablePrefix.size() - 1 ? at - (kVariablePrefix.size() - 1) : 0;
    return memchr(line.data() + from, '$', at + length - from) != nullptr;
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
    const size_t firstGeo = known ? known->FirstGeo() : line.find("GEO_");
    if (firstGeo == std::string::npos) {
        // ProcessLine and OutputLine need not search the line again.
        if (&line == substitutingLine_) NotePlain(line);
        return;
    }
    // Kept for ProcessLine's tag pass while the line stays as it is.
    const bool keepTags = known && &line == substitutingLine_;
    const LineTags knownTags = keepTags ? *known : LineTags();
    // A recorded line as recorded lists its references (one without calls,
    // whose function pass is not made).
    const LineReferences* const knownReferences = known && !known->AnyCall() ? known_.references : nullptr;
    const LineReferences* listed = knownReferences;
    ForgetPlain();
    const size_t firstPossible = firstGeo > 0 ? firstGeo - 1 : 0;
    SubstitutionScratch& scratch = BufferOfLevel(scratch_, substitutionDepth_);
    const NestingLevel level(substitutionDepth_);

    // A line whose tags are known to hold no call needs no function pass.
    int replacements = known && !known->AnyCall() ? 0 : ReplaceFunctionCalls(line, firstPossible, scratch);
    auto mayReplace = [&] { return replacements < kMaxReplacementsPerLine && line.size() <= kMaxWorkSize; };

    // The function pass may have changed the front of the line; when it did
    // not, a reference right at the first "GEO_" is the first one.
    size_t firstDeclined = std::string::npos;
    size_t at = std::string::npos;
    if (listed) {
        at = listed->front().at;
    } else if (replacements == 0 && firstGeo > 0 && line[firstGeo - 1] == '$') {
        at = firstGeo - 1;
    } else {
        at = FindTagStart(line, '$', replacements == 0 ? firstPossible : 0);
    }
    // While the line's references are listed, the next one is the next
    // listed, moved by what the replacements before it added: a scan from
    // the start would find no other as long as no replacement put in, or
    // came after, a '$' that may start a new name, and none came after a
    // declined reference (which the scan asks again). Once either happens,
    // the scan takes over.
    size_t nextListed = 0;
    size_t added = 0;  // by the replacements so far (modulo 2^64 when they shortened the line)
    while (at != std::string::npos && mayReplace()) {
        size_t nameLength = 0;
        bool resolved = false;
        scratch.value.Clear();
        if (listed) {
            const LineReference& reference = (*listed)[nextListed];
            nameLength = reference.name.str().size();
            resolved = ResolveListed(reference, scratch.value);
        } else {
            nameLength = NameLengthInString(line, at);
            scratch.name.str().assign(line.data() + at, nameLength);
            resolved = ResolveVariable(scratch.name, scratch.value);
        }
        if (resolved) {
            const TemplateValue& value = scratch.value;
            // Outside text is escaped for the page; text that holds nothing
            // to escape goes in as it is, without a copy.
            size_t length = value.Raw().str().size();
            if (value.IsFromOutside() && NeedsEscaping(value.Raw().str())) {
                const String escaped = EscapeHtml(value.Raw());
                line.replace(at, nameLength, escaped.str());
                length = escaped.str().size();
            } else {
                line.replace(at, nameLength, value.Raw().str());
            }
            ++replacements;
            if (listed && firstDeclined == std::string::npos && !MayStartName(line, at, length)) {
                added += length - nameLength;
                at = ++nextListed < listed->size() ? (*listed)[nextListed].at + added : std::string::npos;
            } else {
                listed = nullptr;
                at = FindTagStart(line, '$', RescanStart(at, firstDeclined));
            }
            firstDeclined = std::string::npos;
        } else {
            if (firstDeclined == std::string::npos) firstDeclined = at;
            // The rest of the line is as it was: the scan would find the
            // next listed reference next.
            if (listed) {
                at = ++nextListed < listed->size() ? (*listed)[nextListed].at + added : std::string::npos;
            } else {
                at = FindTagStart(line, '$', at + nameLength);
            }
        }
    }

    if (replacements > 0 && line.size() >= kLineBufferSize) line.resize(kLineBufferSize - 1);
    // A hook may have written lines, whose substitution noted them.
    ForgetPlain();
    if (keepTags && replacements == 0) NoteTags(line, knownTags, knownReferences);
}

// The function pass: every @GEO_ call, rescanned as the variable pass is.
// Answers the number of replacements made.
int CZLParser::ReplaceFunctionCalls(std::string& line, size_t from, SubstitutionScratch& scratch) {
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

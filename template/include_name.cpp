/*
 * Checks the form of an include name and hands only a name that passes to CZLParser::FindTemplate.
 */
#include "template/include_name.h"

#include "template/czl_parser.h"

namespace hodomex {

bool IsSafeIncludeName(const String& name) {
    constexpr int kMaxLength = 128;
    const std::string& text = name.str();
    // The empty test must come first, as front() needs at least one byte.
    if (text.empty() || name.Length() > kMaxLength || text.front() == '/' ||
        text.find("..") != std::string::npos || text.find("//") != std::string::npos) {
        return false;
    }
    for (const char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-' || c == '.' || c == '/';
        if (!allowed) return false;
    }
    return true;
}

int LocateIncludeIn(const String& pageDirectory, const String& name, String& path) {
    // A refused name leaves path unwritten, so it is empty afterwards only if the caller passed it
    // in empty.
    if (IsSafeIncludeName(name)) CZLParser::FindTemplate(pageDirectory, name, path);
    return 1;
}

}  // namespace hodomex

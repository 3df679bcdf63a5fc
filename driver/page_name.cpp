/*
 * Judges a trimmed local copy of the name and stops at the first check that fails.
 */
#include "driver/page_name.h"

namespace hodomex {

bool IsSafePageName(const String& name) {
    String trimmed = name;
    trimmed.Trim();
    // '.' passes the character test below, so ".." needs its own check here.
    if (trimmed.IsEmpty() || trimmed.Length() > 64 || trimmed.Find("..") != String::npos) return false;
    for (const char c : trimmed.str()) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace hodomex

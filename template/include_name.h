// Where an included template ($GEO_READ_HTML name) is looked for. The name
// may have come through variable substitution, so it is held to the same
// plain form as page names: ASCII letters, digits, '_', '-', '.' and '/'
// between folder names, at most 128 characters, no "..", not starting with
// '/'. Such a name stays inside the page directory.
#pragma once

#include "base/text_string.h"

namespace hodomex {

bool IsSafeIncludeName(const String& name);

// FindTemplate in the page directory for a safe name; the path is left
// empty otherwise. Answers 1, as the include hook does.
int LocateIncludeIn(const String& pageDirectory, const String& name, String& path);

}  // namespace hodomex

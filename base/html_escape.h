// HTML escaping for values that come from the request or a server. Besides
// & < > " ' it escapes the '$' of "$GEO_" and the '@' of "@GEO_" (in any
// case), so that such a value is never expanded again as template code.
#pragma once

#include "base/text_string.h"

namespace hodomex {

String EscapeHtml(const String& text);

}  // namespace hodomex

// URL encoding for texts that go into a URL or a query string: the 28
// reserved characters, control bytes and bytes of 127 and above become '%'
// and two lower-case hex digits; letters, digits and "-_.,'" pass unchanged.
#pragma once

#include <string>
#include <string_view>

#include "base/text_string.h"

namespace hodomex {

String UrlEncode(const String& text);
// The same appended to `out`.
void AppendUrlEncoded(std::string& out, std::string_view text);

// The reverse: %XX (either case) becomes that byte, '+' a space.
String UrlDecode(const String& text);

}  // namespace hodomex

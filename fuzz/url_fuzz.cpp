// URL decoding and encoding: decoding what was encoded gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/html_escape.h"
#include "base/url_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const hodomex::String text(std::string(reinterpret_cast<const char*>(data), size));
    const hodomex::String encoded = hodomex::UrlEncode(text);
    if (!hodomex::UrlDecode(encoded).EqualsExactly(text)) abort();
    // The raw input is decoded too, since it can hold malformed escapes that encoded text would
    // not; the result is dropped.
    hodomex::UrlDecode(text);
    const hodomex::String escaped = hodomex::EscapeHtml(text);
    // Escaped text must not be able to open a tag or begin a $GEO_ template reference.
    if (escaped.Find("$GEO_") != hodomex::String::npos || escaped.Find("<") != hodomex::String::npos) abort();
    return 0;
}

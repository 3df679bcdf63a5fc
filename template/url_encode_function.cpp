/*
 * URL-encodes a template function argument in place, overwriting the original text.
 */
#include "template/url_encode_function.h"

#include "base/url_encode.h"

namespace hodomex {

void UrlEncodeFunction::Apply(String& text) const { text = UrlEncode(text); }

}  // namespace hodomex

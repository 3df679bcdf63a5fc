// Page names come from the request's `link` field and name a template file,
// so only plain names are accepted: at most 64 characters of ASCII letters,
// digits, '_', '-' and '.', without "..". Anything else opens no file.
#pragma once

#include "base/text_string.h"

namespace hodomex {

bool IsSafePageName(const String& name);

}  // namespace hodomex

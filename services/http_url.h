// The parts of an HTTP URL as the HTTP client splits it. Everything after
// the first "://" is the rest:
//
//   rest with a '/' (S):
//     host   up to the first ':' when it stands before S, else up to S
//     port   the leading digits between that ':' and S (none: 0), else 80
//     path   from S up to the first '?' after it (the '?' excluded)
//     query  after that '?' (empty without one)
//   rest without a '/':
//     host   up to the first ':' (port: the leading digits after it), or
//            the whole rest (port 80); path "/"; a '?' is not looked for,
//            so it stays part of the host or port text.
#pragma once

#include <cstdint>

#include "base/text_string.h"

namespace hodomex {

struct HttpUrl {
    String host;
    int32_t port = 80;
    String path = "/";
    String query;
};

HttpUrl SplitUrl(const String& url);

// The value of the leading decimal digits of a text, 0 when there are none;
// a value too large for 32 bits stops at the largest one.
int32_t LeadingDecimal(const std::string& text, size_t from = 0);

}  // namespace hodomex

// $GEO_NOLINK_URL: the request's fields as a query string without the page
// choice, so that a page can link back to itself under another template:
// "name=value" pairs in the store's order (ascending names), joined with
// "&", leaving out "link" and "linktype". Values are URL-encoded; the names,
// which come from the request undecoded, and the encoded values are also
// HTML-escaped so that neither can break out of the attribute they are
// written into ("a=1&b=two%20words" is unchanged by this).
#pragma once

#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

String NoLinkQuery(const FormFields& fields);

}  // namespace hodomex

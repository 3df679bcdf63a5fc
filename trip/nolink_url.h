// $GEO_NOLINK_URL: the request's fields as a query string without the page
// choice, so that a page can link back to itself under another template:
// "name=value" pairs in the store's order (ascending names), joined with
// "&", leaving out "link" and "linktype". Values are URL-encoded; the names,
// which come from the request undecoded, and the encoded values are also
// HTML-escaped so that neither can break out of the attribute they are
// written into ("a=1&b=two%20words" is unchanged by this).
#pragma once

#include <cstdint>

#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

String NoLinkQuery(const FormFields& fields);

// NoLinkQuery of one field store, made again only after the fields changed
// (a page asks for it several times). The store must outlive the cache.
class NoLinkQueryCache {
public:
    explicit NoLinkQueryCache(const FormFields& fields) : fields_(fields) {}
    const String& Query() const;

private:
    const FormFields& fields_;
    mutable bool made_ = false;
    mutable uint64_t generation_ = 0;
    mutable String query_;
};

}  // namespace hodomex

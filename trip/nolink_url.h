// $GEO_NOLINK_URL: the request's fields as a query string without the page
// choice, so that a page can link back to itself under another template:
// "name=value" pairs in the store's order (ascending names), joined with
// "&", leaving out "link" and "linktype". Values are URL-encoded, and so are
// names: the store keeps a name as it was sent, so a "%XX" in it is kept as
// it is and a space (a '+' as sent) is written as '+' again, which gives the
// same name back on the next request; every other byte that a URL cannot
// carry is encoded. Both are also HTML-escaped (only an apostrophe is left
// to escape), so that nothing can leave the attribute they are written into.
//
// The query is at most kNoLinkQueryLimit bytes: a pair that would make it
// longer is left out, and the pairs after it still go in when they fit. So
// the line that holds it (a language link) stays far below the line cut of
// the template engine, and a long request cannot cut its links short.
#pragma once

#include <cstddef>

#include <cstdint>

#include "base/form_fields.h"
#include "base/text_string.h"

namespace hodomex {

inline constexpr size_t kNoLinkQueryLimit = 4096;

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

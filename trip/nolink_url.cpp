#include "trip/nolink_url.h"

#include "base/html_escape.h"
#include "base/url_encode.h"

namespace hodomex {

String NoLinkQuery(const FormFields& fields) {
    String query;
    for (const auto& [name, value] : fields.Fields()) {
        if (EqualsIgnoreCase(name, "link") || EqualsIgnoreCase(name, "linktype")) continue;
        if (!query.IsEmpty()) query += "&";
        query += EscapeHtml(String(name));
        query += "=";
        query += EscapeHtml(UrlEncode(value));
    }
    return query;
}

}  // namespace hodomex

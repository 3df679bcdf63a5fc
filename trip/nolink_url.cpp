#include "trip/nolink_url.h"

#include "base/html_escape.h"
#include "base/url_encode.h"

namespace hodomex {

String NoLinkQuery(const FormFields& fields) {
    String query;
    for (const auto& [name, value] : fields.Fields()) {
        const String fieldName(name);
        if (fieldName == "link" || fieldName == "linktype") continue;
        if (!query.IsEmpty()) query += "&";
        query += EscapeHtml(fieldName) + "=" + EscapeHtml(UrlEncode(value));
    }
    return query;
}

}  // namespace hodomex

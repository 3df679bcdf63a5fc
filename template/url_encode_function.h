// @GEO_URL_ENCODE: the template function that URL-encodes each of its
// arguments (see base/url_encode.h for the encoding).
#pragma once

#include "template/function_registry.h"

namespace hodomex {

class UrlEncodeFunction : public TemplateFunction {
public:
    static constexpr const char* kName = "@GEO_URL_ENCODE";
    const char* Name() const override { return kName; }
    void Apply(String& text) const override;
};

}  // namespace hodomex

// TemplateValue: what a variable hook answers. A value that comes from the
// request or from a server is marked as outside text: the page gets it
// HTML-escaped (so it can never be expanded again as template code), while a
// template function such as @GEO_URL_ENCODE gets it as it was sent.
#pragma once

#include "base/html_escape.h"
#include "base/text_string.h"

namespace hodomex {

class TemplateValue {
public:
    // The program's own text: fixed texts, settings, messages, generated HTML.
    void SetText(const String& text) {
        text_ = text;
        fromOutside_ = false;
    }
    // Text from the request or a server.
    void SetOutsideText(const String& text) {
        text_ = text;
        fromOutside_ = true;
    }

    // Back to no text, keeping the room the text had.
    void Clear() {
        text_.str().clear();
        fromOutside_ = false;
    }

    const String& Raw() const { return text_; }
    bool IsFromOutside() const { return fromOutside_; }
    // The form in which the value is written into a page line.
    String PageText() const { return fromOutside_ ? EscapeHtml(text_) : text_; }

private:
    String text_;
    bool fromOutside_ = false;
};

}  // namespace hodomex

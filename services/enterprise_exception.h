// CKXEnterpriseException: the one exception of the HTTP client. It carries a
// message text and nothing else; the map step that uses the client catches
// it by reference and writes the message to the error log.
#pragma once

#include "base/text_string.h"

namespace hodomex {

class CKXEnterpriseException {
public:
    explicit CKXEnterpriseException(String message) : message_(std::move(message)) {}

    const String& Message() const { return message_; }

private:
    String message_;
};

}  // namespace hodomex

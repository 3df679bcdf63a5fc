// The start of every exchange: the Request header, whose text must carry
// the protocol version, alone or after a client id and '|'.
#pragma once

#include "base/text_string.h"
#include "servers/daemon/exchange_handler.h"

namespace hodomex {

class RecordStream;
class Request;

// Reads the header and notes its code and parameter in the report; false
// (with the outcome noted) when it cannot be read.
bool ReadRequestHeader(RecordStream& stream, Request& request, ExchangeReport& report);

// The version text exactly, or anything without '|' followed by '|' and it.
bool AcceptsVersion(const String& text);

}  // namespace hodomex

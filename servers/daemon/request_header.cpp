/*
 * Reads the header that opens an exchange and judges the version its text ends with.
 * ReadRequestHeader does not look at the version, so a caller has to ask AcceptsVersion as well.
 */
#include "servers/daemon/request_header.h"

#include <cstring>

#include "protocol/protocol_version.h"
#include "protocol/request.h"

namespace hodomex {

bool ReadRequestHeader(RecordStream& stream, Request& request, ExchangeReport& report) {
    // LoadMe answers nonzero on failure; the report's code then stays as it was.
    if (request.LoadMe(stream)) {
        report.outcome = "unreadable request header";
        return false;
    }
    report.code = request.GetCode();
    report.parameter = request.GetParameter();
    return true;
}

bool AcceptsVersion(const String& text) {
    const std::string& value = text.str();
    const size_t versionLength = strlen(kProtocolVersion);
    // The size test must come first: on a shorter text the unsigned subtraction would wrap.
    if (value.size() < versionLength || value.compare(value.size() - versionLength, versionLength, kProtocolVersion) != 0) {
        return false;
    }
    const size_t idLength = value.size() - versionLength;
    if (idLength == 0) return true;
    // A client id, then '|': the id itself holds no '|' (clients replace it).
    return value[idLength - 1] == '|' && value.find('|') == idLength - 1;
}

}  // namespace hodomex

/*
 * Supplies the default whole-request check: the header loads with result 0.
 */
#include "servers/daemon/exchange_handler.h"

#include "protocol/request.h"

namespace hodomex {

bool ExchangeHandler::ReadsRequest(RecordStream& stream) const {
    Request request;
    return request.LoadMe(stream) == 0;
}

}  // namespace hodomex

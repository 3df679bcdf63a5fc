// The first steps of every exchange with a back-end server (search, route):
// the Request header, the version check and the Ticket, which must pass the
// server's ticket gate. What is wrong decides the answer: a version the
// server does not accept and a refused ticket get the server's own refusal
// (return code 1000 or 1500, or a failed route), an unreadable header or
// ticket only closes the connection.
#pragma once

#include "servers/daemon/exchange_handler.h"

namespace hodomex {

class RecordStream;
class Request;
class TicketGate;

enum class Admission {
    Admitted,
    Unreadable,     // header or ticket cannot be read: close
    WrongVersion,   // the request text carries a version we do not accept
    TicketRefused,  // tickets are required and this one is not valid
    NoTicket,       // a code-30 request, which brings no ticket: not ours to answer
};

Admission AdmitExchange(RecordStream& stream, const TicketGate& gate, Request& request, ExchangeReport& report);

// Reads the records AdmitExchange reads: the header and, when the exchange
// goes on past it (the version is accepted, the code is not 30), the
// ticket; `goesOn` tells which. False when one cannot be read. For a
// handler's ReadsRequest, which then reads its body.
bool ReadAdmissionRecords(RecordStream& stream, Request& request, bool& goesOn);

}  // namespace hodomex

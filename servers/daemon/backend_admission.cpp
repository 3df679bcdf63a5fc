/*
 * Takes the opening records off an exchange with a back-end server and decides whether it may go
 * on. AdmitExchange stops at the first step that fails and leaves the reason in the report.
 * ReadAdmissionRecords walks the same records without judging the ticket, so a change to the order
 * of reading must be made in both.
 */
#include "servers/daemon/backend_admission.h"

#include "protocol/request.h"
#include "protocol/server_link.h"
#include "protocol/ticket.h"
#include "servers/daemon/request_header.h"
#include "servers/daemon/ticket_gate.h"

namespace hodomex {

Admission AdmitExchange(RecordStream& stream, const TicketGate& gate, Request& request, ExchangeReport& report) {
    if (!ReadRequestHeader(stream, request, report)) return Admission::Unreadable;
    if (!AcceptsVersion(request.GetText())) {
        report.outcome = "version rejected: " + request.GetText().str();
        return Admission::WrongVersion;
    }
    if (request.GetCode() == ServerLink::kTicketRequestCode) {
        report.outcome = "ticket request sent to a server, closed";
        return Admission::NoTicket;
    }
    Ticket ticket;
    if (ticket.LoadMe(stream)) {
        report.outcome = "unreadable ticket";
        return Admission::Unreadable;
    }
    std::string why;
    if (!gate.Admits(ticket, why)) {
        report.outcome = "refused: " + why;
        return Admission::TicketRefused;
    }
    return Admission::Admitted;
}

bool ReadAdmissionRecords(RecordStream& stream, Request& request, bool& goesOn) {
    goesOn = false;
    if (request.LoadMe(stream)) return false;
    // True with `goesOn` still false: the request ends at its header and no ticket is read.
    if (!AcceptsVersion(request.GetText()) || request.GetCode() == ServerLink::kTicketRequestCode) return true;
    goesOn = true;
    Ticket ticket;
    // `goesOn` is already true when the ticket fails to load, so a caller must look at the result
    // first.
    return ticket.LoadMe(stream) == 0;
}

}  // namespace hodomex

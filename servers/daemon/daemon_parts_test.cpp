// The small parts of the daemon core: version acceptance, the command line
// and the ticket signature.
#include <gtest/gtest.h>

#include "base/configured_program.h"
#include "protocol/protocol_version.h"
#include "protocol/ticket.h"
#include "servers/daemon/command_line.h"
#include "servers/daemon/request_header.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/daemon/ticket_key.h"

namespace hodomex {
namespace {

// One prefix ending in a bar may precede the version, even an empty one; a second bar, a trailing
// space or text glued to the front is refused.
TEST(AcceptsVersion, TheVersionAloneOrAfterAClientId) {
    const std::string version = kProtocolVersion;
    const struct {
        // Holds the row's own __LINE__, so a failure points at the case and not at the shared
        // loop.
        int line;
        std::string text;
        bool accepted;
    } cases[] = {
        {__LINE__, version, true},
        {__LINE__, "0,0.0.0.0|" + version, true},
        {__LINE__, "|" + version, true},
        {__LINE__, "a|b|" + version, false},
        {__LINE__, version + " ", false},
        {__LINE__, "x" + version, false},
        {__LINE__, "Release 6.4.1;KXTP Version a1.01", false},
        {__LINE__, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AcceptsVersion(String(c.text)), c.accepted) << "line " << c.line;
}

TEST(CommandLine, SettingsAreStoredAheadOfTheFileAndSecretsAreRefused) {
    const char* argv[] = {"routed", "--port", "7101", "--threads", "3", "--set", "ROUTE:DataFile=/srv/x.bin"};
    CommandLine line;
    std::string error;
    // The 7 counts the program name, which the parser skips. The array has no closing null, so the
    // count must match it exactly.
    ASSERT_TRUE(ParseCommandLine(7, argv, line, error)) << error;
    ConfiguredProgram configuration;
    // Stores the settings as StartDaemonConfiguration does, but without Start, so no INI file can
    // influence the values read back.
    for (const auto& s : line.settings) configuration.SetString(s.key.c_str(), s.value.c_str(), s.section.c_str());
    String value;
    EXPECT_TRUE(configuration.GetString("Port", value, "DAEMON"));
    EXPECT_EQ(value.str(), "7101");
    EXPECT_TRUE(configuration.GetString("DataFile", value, "ROUTE"));
    EXPECT_EQ(value.str(), "/srv/x.bin");

    // The rows reach different refusals in turn: a value that is not a number, a missing value, an
    // unknown option, a setting without a colon, and a well-formed setting whose key is the
    // secret.
    const struct {
        int line;
        std::vector<const char*> argv;
    } bad[] = {
        {__LINE__, {"d", "--port", "70x"}},
        {__LINE__, {"d", "--port"}},
        {__LINE__, {"d", "--frobnicate", "1"}},
        {__LINE__, {"d", "--set", "NoColon=1"}},
        {__LINE__, {"d", "--set", "TICKETS:TicketSecret=hunter2hunter2hunter2"}},
    };
    for (const auto& c : bad) {
        // Fresh for each row, since parsing appends to the settings.
        CommandLine rejected;
        EXPECT_FALSE(ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), rejected, error))
            << "line " << c.line;
    }
}

TEST(TicketKey, ASignedTicketIsValidOnlyUnchangedInTimeAndForItsServer) {
    const auto key = TicketKey::FromSecret("0123456789abcdef-shared");
    // Stops the test here if no key was made, as the lines below dereference it.
    ASSERT_TRUE(key);
    const time_t now = 1'700'000'000;
    Ticket ticket;
    ticket.host = "127.0.0.1";
    ticket.port = 7101;
    // Host and port are set before signing because the signature covers them, as the tampered rows
    // show.
    key->Sign(ticket, static_cast<uint32_t>(now + 60));
    using V = TicketKey::Verdict;
    EXPECT_EQ(key->Check(ticket, 7101, now, 60), V::Valid);
    // The last second still counts: a ticket signed until now + 60 is valid at that moment and
    // expired at now + 61.
    EXPECT_EQ(key->Check(ticket, 7101, now + 60, 60), V::Valid);
    EXPECT_EQ(key->Check(ticket, 7101, now + 61, 60), V::Expired);
    // The ticket has 60 seconds left where only 30 are allowed, so it is refused although its
    // signature is good.
    EXPECT_EQ(key->Check(ticket, 7101, now, 30), V::TooLong);
    EXPECT_EQ(key->Check(ticket, 7102, now, 60), V::WrongServer);

    const struct {
        int line;
        void (*change)(Ticket&);
    } tampered[] = {
        {__LINE__, [](Ticket& t) { t.number += 3600; }},
        {__LINE__, [](Ticket& t) { t.port = 7102; }},
        {__LINE__, [](Ticket& t) { t.host = "127.0.0.2"; }},
        {__LINE__, [](Ticket& t) { t.word3 ^= 1; }},
    };
    for (const auto& c : tampered) {
        Ticket changed = ticket;
        // After these assignments the three fields equal the signed ticket's, whatever the copy
        // did with them, before the row changes its one field.
        changed.number = ticket.number;
        changed.word2 = ticket.word2;
        changed.word3 = ticket.word3;
        c.change(changed);
        // Passes the changed port, not 7101: the row that rewrites it to 7102 then agrees with the
        // server's port, and the verdict must be Forged instead of WrongServer.
        EXPECT_EQ(key->Check(changed, changed.port, now, 3600), V::Forged) << "line " << c.line;
    }

    const auto otherKey = TicketKey::FromSecret("another secret of enough bytes");
    EXPECT_EQ(otherKey->Check(ticket, 7101, now, 60), V::Forged);
    // A ticket that was never signed has its own verdict, distinct from Forged.
    EXPECT_EQ(key->Check(Ticket(), 0, now, 60), V::Unsigned);
    // A secret that is too short gives no key at all, so callers must test the result before using
    // it.
    EXPECT_FALSE(TicketKey::FromSecret("too short\n"));
}

TEST(TicketGate, RequiringTicketsNeedsASecret) {
    ConfiguredProgram configuration;
    configuration.SetString("RequireTicket", "1", "TICKETS");
    TicketSettings settings;
    std::string error;
    EXPECT_FALSE(ReadTicketSettings(configuration, settings, error));
    // The message has to name the setting the operator must add.
    EXPECT_NE(error.find("TicketSecretFile"), std::string::npos);

    ConfiguredProgram missing;
    missing.SetString("TicketSecretFile", "no-such-secret-file", "TICKETS");
    // RequireTicket is not set here: naming a secret file that can't be read is an error by
    // itself.
    EXPECT_FALSE(ReadTicketSettings(missing, settings, error));

    ConfiguredProgram open;
    TicketSettings none;
    ASSERT_TRUE(ReadTicketSettings(open, none, error));
    std::string why;
    // With nothing configured the gate is open, and even an unsigned ticket is admitted.
    EXPECT_TRUE(TicketGate(std::move(none)).Admits(Ticket(), why));
}

}  // namespace
}  // namespace hodomex

// The HTTP response reader and the map key reply parser on the answer of a
// hostile key service. A server thread on 127.0.0.1 answers every connection
// with the fuzz input and closes; the program's key client asks it for the
// keys of two long map texts between two short ones that go direct.
//
// Whatever the answer, the exchange either succeeds or throws the client's
// CKXEnterpriseException; direct texts keep their own text, and a key holds
// no ';' or line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "fuzz/reply_server.h"
#include "maps/map_key_client.h"
#include "services/enterprise_exception.h"

namespace {

bool HoldsKeyStop(const hodomex::String& key) {
    return key.str().find(';') != std::string::npos || key.str().find('\n') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hodomex::fuzz::ReplyServer server;
    hodomex::SetLogFile(hodomex::LogKind::Error, "");
    server.SetReply(std::string(reinterpret_cast<const char*>(data), size));

    const hodomex::String texts[] = {"short", "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1&x=1",
                                     "KXMap:1,2,,,,,,,3,40,30,LOW;KXClientID:2", "s2"};
    hodomex::CKXMapKeyClient client;
    client.SetKeyServer("127.0.0.1", server.Port());
    client.SetMaxUrlLength(12);
    for (const hodomex::String& text : texts) client.AddRequest(text);
    try {
        client.RunExchange();
    } catch (const hodomex::CKXEnterpriseException&) {
        return 0;
    }
    for (int index : {0, 3}) {
        if (client.IsKey(index) || !client.ResultAt(index).EqualsExactly(texts[index])) abort();
    }
    for (int index : {1, 2}) {
        if (client.IsKey(index) ? HoldsKeyStop(client.ResultAt(index)) : !client.ResultAt(index).IsEmpty()) abort();
    }
    return 0;
}

// kxmapgend: the key service as a web program (a CGI or a FastCGI
// responder, program_entry.h). Stores the map texts of a request and answers
// their keys.
#include <memory>

#include "base/configured_program.h"
#include "servers/mapgen/cgi_io.h"
#include "servers/mapgen/key_service.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/mapgen_settings.h"
#include "servers/mapgen/program_entry.h"

namespace hodomex {
namespace {

HttpAnswer AnswerRequest() {
    ConfiguredProgram config;
    config.SetConfigFileName(kMapgenConfigFile);
    config.Start("kxmapgend");

    CgiInput input;
    HttpAnswer answer;
    if (ReadCgiInput(CgiLimits{64 * 1024, kMaxKeyRequestLength}, input, answer)) {
        std::unique_ptr<KeyStore> store = OpenKeyStore(config);
        answer = AnswerKeyRequest(input, store.get());
    }
    return answer;
}

}  // namespace
}  // namespace hodomex

int main() { return hodomex::RunMapgenProgram(hodomex::AnswerRequest); }

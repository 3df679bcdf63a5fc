// kxmapgend: the key service as a CGI program. Stores the map texts of one
// request and answers their keys.
#include <memory>

#include "base/configured_program.h"
#include "servers/mapgen/cgi_io.h"
#include "servers/mapgen/key_service.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/mapgen_settings.h"

int main() {
    using namespace hodomex;
    ConfiguredProgram config;
    config.SetConfigFileName(kMapgenConfigFile);
    config.Start("kxmapgend");

    CgiInput input;
    HttpAnswer answer;
    if (ReadCgiInput(CgiLimits{64 * 1024, kMaxKeyRequestLength}, input, answer)) {
        std::unique_ptr<KeyStore> store = OpenKeyStore(config);
        answer = AnswerKeyRequest(input, store.get());
    }
    WriteCgiAnswer(answer);
    return 0;
}

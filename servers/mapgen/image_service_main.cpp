// kxmapgen: the image service as a web program (a CGI or a FastCGI
// responder, program_entry.h). Draws one map image a request.
#include <memory>

#include "base/configured_program.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/cgi_io.h"
#include "servers/mapgen/image_service.h"
#include "servers/mapgen/key_store.h"
#include "servers/mapgen/label_font.h"
#include "servers/mapgen/program_entry.h"
#include "servers/mapgen/road_file.h"

namespace hodomex {
namespace {

HttpAnswer AnswerRequest() {
    ConfiguredProgram config;
    config.SetConfigFileName(kMapgenConfigFile);
    config.Start("kxmapgen");

    CgiInput input;
    HttpAnswer answer;
    if (ReadCgiInput(CgiLimits{64 * 1024, 64 * 1024}, input, answer)) {
        ImageServiceContext context;
        context.settings = ReadMapgenSettings(config);
        // A missing background still gives a map (route and icons on water);
        // the reason is in the error log.
        const std::unique_ptr<BackgroundFile> background = BackgroundFile::Open(context.settings.backgroundFile);
        const LabelFont font(context.settings.fontFile);
        const std::unique_ptr<RoadFile> roads =
            context.settings.roadFile.empty() ? nullptr : RoadFile::Open(context.settings.roadFile);
        context.background = background.get();
        context.roads = roads.get();
        context.font = &font;
        context.openKeyStore = [&config] { return OpenKeyStore(config); };
        answer = AnswerImageRequest(input, context);
    }
    return answer;
}

}  // namespace
}  // namespace hodomex

int main() { return hodomex::RunMapgenProgram(hodomex::AnswerRequest); }

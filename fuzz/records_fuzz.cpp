// Every record reader of the protocol on the answer of a hostile server.
//
// Input: one byte choosing the record class, one byte choosing how many bytes
// each receive delivers (a server that sends in small pieces), then the bytes
// the "server" sends. A record that reads must be written back in exactly the
// bytes its GetSize announces, and reading those bytes again must succeed with
// a record of the same size: what the program forwards or stores after
// reading an answer is then what it understood. (The bytes themselves may
// differ: a maneuver's distance travels as thousandths truncated from a float.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/memory_stream.h"
#include "base/place.h"
#include "protocol/disptype.h"
#include "protocol/import_file.h"
#include "protocol/lat_lng_array.h"
#include "protocol/maneuver.h"
#include "protocol/maneuver_list.h"
#include "protocol/memfile.h"
#include "protocol/place_list.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "protocol/trek_leg.h"
#include "protocol/trek_location.h"
#include "protocol/trovanel.h"

namespace {

using hodomex::Object;

const std::vector<std::function<std::unique_ptr<Object>()>>& RecordMakers() {
    using namespace hodomex;
    static const std::vector<std::function<std::unique_ptr<Object>()>> makers = {
        [] { return std::make_unique<Place>(); },
        [] { return std::make_unique<PlaceList>(); },
        [] { return std::make_unique<CZLTrek>(); },
        [] { return std::make_unique<TrekLocation>(); },
        [] { return std::make_unique<TrekLocationList>(); },
        [] { return std::make_unique<TrekLeg>(); },
        [] { return std::make_unique<TrekLegList>(); },
        [] { return std::make_unique<CZLManeuver>(); },
        [] { return std::make_unique<ManeuverList>(); },
        [] { return std::make_unique<CZLLatLngArray>(); },
        [] { return std::make_unique<Response>(); },
        [] { return std::make_unique<Ticket>(); },
        [] { return std::make_unique<memfile>(); },
        [] { return std::make_unique<Request>(); },
        [] { return std::make_unique<Trovanel>(); },
        [] { return std::make_unique<Disptype>(); },
        [] { return std::make_unique<DisptypeList>(); },
        [] { return std::make_unique<ImportFile>(); },
        [] { return std::make_unique<ImportFileList>(); },
    };
    return makers;
}

// Reads one record of the chosen class from the bytes; null when it fails.
std::unique_ptr<Object> Read(size_t kind, std::string bytes, int chunk) {
    auto record = RecordMakers()[kind]();
    hodomex::MemoryStream stream(std::move(bytes));
    stream.SetReceiveChunk(chunk);
    if (record->LoadMe(stream) != 0) return nullptr;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    hodomex::SetLogFile(hodomex::LogKind::Error, "");  // failed reads log by design
    const size_t kind = data[0] % RecordMakers().size();
    const int chunk = data[1] % 16;  // 0: as much as asked for
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const auto first = Read(kind, bytes, chunk);
    if (!first) return 0;
    std::ostringstream dump;
    first->Dump(dump);

    const std::string written = hodomex::Encode(*first);
    if (static_cast<int64_t>(written.size()) != first->GetSize()) abort();
    const auto second = Read(kind, written, 0);
    if (!second) abort();
    if (hodomex::Encode(*second).size() != written.size()) abort();
    return 0;
}

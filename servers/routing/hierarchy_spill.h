// Finished hierarchies kept in a scratch file instead of in memory while the
// next ones are built: each one's tables are written to the file and become
// views of its mapping, whose pages the kernel reads back only when they are
// used (by the file writer, at the end of the build). The file is unlinked
// as soon as it is made, so nothing is left behind however the build ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/mapped_file.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

class HierarchySpill {
public:
    // In TMPDIR (else /tmp); throws std::runtime_error when no file can be
    // made there.
    HierarchySpill();
    ~HierarchySpill();
    HierarchySpill(const HierarchySpill&) = delete;
    HierarchySpill& operator=(const HierarchySpill&) = delete;

    // Moves the hierarchy's tables into the file; those of the hierarchies
    // kept before move to the new mapping of the longer file, so every kept
    // hierarchy must stay where it is while the spill lives.
    void Keep(Hierarchy* hierarchy);
    // The mapping all kept hierarchies view; it must outlive them.
    std::shared_ptr<const MappedFile> Mapping() const { return mapping_; }

private:
    struct Placed {
        Hierarchy* hierarchy;
        uint64_t offsets[5];
        size_t counts[5];
    };
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<Placed> placed_;
    std::shared_ptr<const MappedFile> mapping_;

    uint64_t Append(const void* data, size_t bytes);
};

// An unlinked scratch file in TMPDIR (else /tmp), open for reading and
// writing; throws std::runtime_error when none can be made.
int OpenScratchFile(const char* purpose);

}  // namespace hodomex::routing

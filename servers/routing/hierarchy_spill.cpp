/*
 * Appends each hierarchy's five tables to one scratch file, then maps the file anew and points the
 * tables into that mapping. Append gives each table's offset, and placed_ keeps the offsets and
 * record counts, which is enough to rebuild the views of the earlier hierarchies too. The members
 * change without a lock, so calls to Keep must not overlap.
 */
#include "servers/routing/hierarchy_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace hodomex::routing {

namespace {

constexpr uint64_t kAlignment = 64;

std::runtime_error Failure(const std::string& what) {
    return std::runtime_error("scratch file: " + what + ": " + std::strerror(errno));
}

}  // namespace

int OpenScratchFile(const char* purpose) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    // mkstemp writes the chosen name over the X's in place, and unlink then needs that same name.
    std::string path = folder + "/hodomex-" + purpose + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) throw Failure(std::string("cannot make one in ") + folder);
    unlink(path.c_str());
    return fd;
}

HierarchySpill::HierarchySpill() : fd_(OpenScratchFile("hierarchies")) {}

HierarchySpill::~HierarchySpill() {
    if (fd_ >= 0) close(fd_);
}

uint64_t HierarchySpill::Append(const void* data, size_t bytes) {
    // Rounds up to a multiple of 64: a size_ of 100 gives (100 + 63) / 64 * 64 = 128, while 128
    // stays 128.
    const uint64_t offset = (size_ + kAlignment - 1) / kAlignment * kAlignment;
    const char* from = static_cast<const char*>(data);
    for (size_t done = 0; done < bytes;) {
        const ssize_t wrote = pwrite(fd_, from + done, bytes - done, static_cast<off_t>(offset + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw Failure("cannot write");
        done += static_cast<size_t>(wrote);
    }
    // Set only after the full write, so a failed one leaves the end where it was.
    size_ = offset + bytes;
    return offset;
}

void HierarchySpill::Keep(Hierarchy* hierarchy) {
    Placed placed{hierarchy, {}, {}};
    auto put = [&](int i, const auto& table) {
        placed.offsets[i] = Append(table.data(), table.size() * sizeof(table[0]));
        placed.counts[i] = table.size();
    };
    // The index ties a table to its offset and count, so the view calls below must use the same
    // numbers.
    put(0, hierarchy->rank);
    put(1, hierarchy->up_first);
    put(2, hierarchy->up);
    put(3, hierarchy->down_first);
    put(4, hierarchy->down);
    placed_.push_back(placed);
    std::string error;
    // The file has no name any more, so it is opened again through its descriptor.
    std::shared_ptr<const MappedFile> mapping = MappedFile::Open("/proc/self/fd/" + std::to_string(fd_), error);
    if (!mapping) throw std::runtime_error("hierarchy scratch file: " + error);
    // Every kept hierarchy now views the new mapping (the old one goes when
    // the last view of it has moved).
    for (const Placed& p : placed_) {
        const char* base = mapping->Data();
        auto view = [&](int i, auto* table) {
            using Record = std::remove_cvref_t<decltype((*table)[0])>;
            *table = std::remove_cvref_t<decltype(*table)>::View(
                reinterpret_cast<const Record*>(base + p.offsets[i]), p.counts[i]);
        };
        view(0, &p.hierarchy->rank);
        view(1, &p.hierarchy->up_first);
        view(2, &p.hierarchy->up);
        view(3, &p.hierarchy->down_first);
        view(4, &p.hierarchy->down);
    }
    mapping_ = std::move(mapping);
}

}  // namespace hodomex::routing

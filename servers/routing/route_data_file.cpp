/*
 * Writes a route data set to one file and maps such a file back so that its records are used where
 * they lie. The file is a header, a table of section entries and then the sections, which start at
 * multiples of 64 bytes. SaveRouteData derives the graph arrays and grids if the data set lacks
 * them, lists the sections and lets WriteSections lay them out. LoadRouteData asks a SectionReader
 * for the same sections in the same order, checks their indexes and hands over the result only
 * when everything has passed. The order of sections is therefore part of the format, and writer
 * and reader must change together.
 */
#include "servers/routing/route_data_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/byte_codec.h"
#include "base/mapped_file.h"
#include "servers/routing/road_graph.h"
#include "servers/routing/router.h"

namespace hodomex::routing {

static_assert(std::endian::native == std::endian::little,
              "route data records are used in place as little-endian bytes");

namespace {

constexpr char kMagic[8] = {'H', 'O', 'D', 'O', 'M', 'E', 'X', 'R'};
// Written least significant byte first, so the file holds 04 03 02 01.
constexpr uint32_t kByteOrderMark = 0x01020304;
// Magic at 0, version at 8, byte order mark at 12, section count at 16, file size at 24, and zeros
// in the rest.
constexpr size_t kHeaderSize = 64;
// Tag at 0, record size at 4, record count at 8, offset in the file at 16, then eight zero bytes.
constexpr size_t kEntrySize = 32;
// A mapping starts on a page boundary, so a section at a multiple of 64 is aligned for the record
// types that SectionOf admits.
constexpr size_t kAlignment = 64;
constexpr uint32_t kMaxSections = 1 << 16;

// One record of section CHLS for each hierarchy. The number of these records tells the reader how
// many groups of hierarchy sections follow. The layout is part of the file format.
struct HierarchyHeader {
    uint32_t metric = 0;
    uint32_t avoid_bits = 0;
};

struct GridHeader {
    double node_cell = 0;
    double edge_cell = 0;
};

// Closes the file on an early return. The result of fclose is lost here, so SaveRouteData closes
// the file itself when it has to know.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The sections of a data set in file order, each a tag and a span of
// records, for the writer to lay out.
struct Section {
    // Four characters without a closing NUL, so it must be handled by length and not as a C
    // string.
    char tag[4];
    uint32_t record_size;
    uint64_t count;
    // Borrowed: whatever owns the records has to stay alive and unchanged until WriteSections
    // returns.
    const void* records;
};

// The array of five takes a literal of four characters and its NUL, so a tag of another length
// does not compile.
template <typename T>
Section SectionOf(const char (&tag)[5], std::span<const T> records) {
    // Records go out as their bytes in memory, which is only valid for types that can be copied
    // byte by byte.
    static_assert(std::is_trivially_copyable_v<T> && std::alignment_of_v<T> <= kAlignment);
    Section section{{tag[0], tag[1], tag[2], tag[3]}, sizeof(T), records.size(), records.data()};
    return section;
}

// 992 becomes 1024, and 1024 stays as it is.
uint64_t AlignUp(uint64_t offset) { return (offset + kAlignment - 1) / kAlignment * kAlignment; }

// Writes `bytes` of records in pieces. Records that lie in `mapped` (a
// read-only shared mapping of a file, such as the scratch file that a large
// build keeps its hierarchies in) are let go once written: their pages are
// the page cache's and come back if touched again, so that writing a data
// set out does not pull all of it into the writer's memory at once.
bool WriteRecords(FILE* file, const char* records, size_t bytes, const MappedFile* mapped) {
    constexpr size_t kPiece = size_t{16} << 20;
    // The whole run of records must lie in the mapping. Dropping pages of ordinary heap memory
    // would lose their contents, as no file is there to bring them back.
    const bool in_mapping = mapped && mapped->Size() > 0 && records >= mapped->Data() &&
                            records + bytes <= mapped->Data() + mapped->Size();
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (size_t done = 0; done < bytes; done += kPiece) {
        const size_t piece = std::min(kPiece, bytes - done);
        if (std::fwrite(records + done, 1, piece, file) != piece) return false;
        if (!in_mapping) continue;
        // Start is rounded up and end down, so only pages wholly inside the piece are dropped.
        // With pages of 4096 bytes, a piece from address 5000 to 20000 lets go of 8192 to 16384.
        const auto begin = (reinterpret_cast<uintptr_t>(records + done) + page - 1) / page * page;
        const auto end = reinterpret_cast<uintptr_t>(records + done + piece) / page * page;
        // A piece that covers no whole page gives an end at or before the start, and the
        // subtraction would then wrap to a huge length.
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
    return true;
}

// All offsets follow from the record counts, so the head is complete before the first record is
// written and the file is written straight through without seeking.
bool WriteSections(FILE* file, const std::vector<Section>& sections, const MappedFile* mapped) {
    std::string head;
    head.append(kMagic, sizeof kMagic);
    PutLittleEndian<uint32_t>(head, kRouteDataVersion);
    PutLittleEndian<uint32_t>(head, kByteOrderMark);
    PutLittleEndian<uint32_t>(head, static_cast<uint32_t>(sections.size()));
    PutLittleEndian<uint32_t>(head, 0);
    const size_t size_at = head.size();
    PutLittleEndian<uint64_t>(head, 0);  // the file size, known below
    PadTo(head, kHeaderSize);
    // With one hierarchy there are 29 sections: 64 + 32 * 29 is 992, so the first section starts
    // at 1024.
    uint64_t offset = AlignUp(kHeaderSize + kEntrySize * sections.size());
    for (const Section& section : sections) {
        head.append(section.tag, 4);
        PutLittleEndian<uint32_t>(head, section.record_size);
        PutLittleEndian<uint64_t>(head, section.count);
        PutLittleEndian<uint64_t>(head, offset);
        PutLittleEndian<uint64_t>(head, 0);
        // A section of 100 bytes at 1024 ends at 1124, so the next one starts at 1152.
        offset = AlignUp(offset + section.count * section.record_size);
    }
    std::string size_bytes;
    // After the loop the offset is the end of the last section with its padding, which is the size
    // of the whole file.
    PutLittleEndian<uint64_t>(size_bytes, offset);
    head.replace(size_at, 8, size_bytes);
    // The head has to end exactly at the first offset computed above, or every section would lie
    // beside its entry.
    PadTo(head, kAlignment);
    if (std::fwrite(head.data(), 1, head.size(), file) != head.size()) return false;
    static constexpr char kZeros[kAlignment] = {};
    for (const Section& section : sections) {
        const size_t bytes = section.count * section.record_size;
        if (bytes > 0 && !WriteRecords(file, static_cast<const char*>(section.records), bytes, mapped)) return false;
        // 100 bytes need 28 more. The outer remainder turns 64 into 0 for a section that already
        // ends on a boundary. The last section is padded too, as the size in the header counts on
        // it.
        const size_t padding = (kAlignment - bytes % kAlignment) % kAlignment;
        if (padding > 0 && std::fwrite(kZeros, 1, padding, file) != padding) return false;
    }
    return true;
}

// The sections of a mapped file, taken in file order.
class SectionReader {
public:
    // Keeps references to both, so the file and the error text must outlive the reader.
    SectionReader(const MappedFile& file, std::string& error) : file_(file), error_(error) {}

    // Keeps the first reason, which is why LoadRouteData clears the error text before it starts.
    // Returning false lets a check fail and report in one statement.
    bool Fail(const std::string& reason) {
        if (error_.empty()) error_ = reason;
        return false;
    }

    bool ReadHeader() {
        const char* data = file_.Data();
        // The size is tested first, so that the fixed offsets read below are known to exist.
        if (file_.Size() < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0)
            return Fail("not a route data file");
        const auto version = GetLittleEndian<uint32_t>(data + 8);
        // Comes before the remaining fields, so that a file of another version gets the advice to
        // rebuild and not a report of damage.
        if (version != kRouteDataVersion)
            return Fail("route data file of version " + std::to_string(version) + ", this program reads version " +
                        std::to_string(kRouteDataVersion) + ": build it again with build_route_data");
        if (GetLittleEndian<uint32_t>(data + 12) != kByteOrderMark) return Fail("route data file of another byte order");
        count_ = GetLittleEndian<uint32_t>(data + 16);
        // The size must match exactly, so a file with bytes added at its end is refused as well as
        // one cut short.
        if (GetLittleEndian<uint64_t>(data + 24) != file_.Size()) return Fail("the route data file ends early");
        // Multiplied in 64 bits. Once this holds, Next can read any entry below count_ without
        // looking at the file size again.
        if (count_ > kMaxSections || kHeaderSize + uint64_t{kEntrySize} * count_ > file_.Size())
            return Fail("the route data file's section table is damaged");
        return true;
    }

    template <typename T>
    bool Next(const char (&tag)[5], Table<T>* table) {
        // Sections are not searched for: each call takes the next entry and its tag must be the
        // one asked for. The position moves on even when the tag is wrong, so a caller cannot try
        // another tag for the same entry.
        if (next_ >= count_) return Fail(std::string("the route data file has no section ") + tag);
        const char* entry = file_.Data() + kHeaderSize + kEntrySize * next_++;
        if (std::memcmp(entry, tag, 4) != 0) return Fail(std::string("expected section ") + tag);
        // Catches a record type whose size differs from the one the file was written with, since
        // its fields would be read from the wrong places.
        if (GetLittleEndian<uint32_t>(entry + 4) != sizeof(T))
            return Fail(std::string("section ") + tag + " has records of another size");
        const auto count = GetLittleEndian<uint64_t>(entry + 8);
        const auto offset = GetLittleEndian<uint64_t>(entry + 16);
        // Dividing the room left avoids an overflow: 2^61 records of 8 bytes would multiply to 0
        // and seem to fit. The offset is tested before it is subtracted for the same reason.
        if (offset % kAlignment != 0 || offset > file_.Size() || count > (file_.Size() - offset) / sizeof(T))
            return Fail(std::string("section ") + tag + " lies outside the file");
        *table = Table<T>::View(reinterpret_cast<const T*>(file_.Data() + offset), count);
        return true;
    }

    bool AtEnd() { return next_ == count_ || Fail("the route data file has sections after its last"); }

private:
    const MappedFile& file_;
    std::string& error_;
    uint32_t count_ = 0;
    uint32_t next_ = 0;
};

// The arcs of node i run from first[i] up to first[i + 1]. Three nodes with 2, 0 and 1 arcs give
// 0, 2, 2, 3. Starting at 0, never falling and ending at the arc count keeps each range inside the
// arc table.
bool IsStartTable(const Table<uint32_t>& first, size_t node_count, size_t arc_count) {
    if (first.size() != node_count + 1 || first[0] != 0 || first.back() != arc_count) return false;
    for (size_t i = 0; i < node_count; ++i)
        if (first[i] > first[i + 1]) return false;
    return true;
}

// A cell table of a power of two slots with one free at least, whose cells
// cover parts of `items` items.
bool IsCellTable(const Table<CellSlot>& slots, size_t items) {
    if (slots.empty()) return true;
    if (slots.size() < 2 || !std::has_single_bit(slots.size())) return false;
    size_t free = 0;
    for (const CellSlot& slot : slots) {
        // A cell in use holds at least one item, so its end is 1 or more and cannot be mistaken
        // for a free slot.
        if (slot.end == 0) ++free;
        else if (slot.begin >= slot.end || slot.end > items) return false;
    }
    return free > 0;
}

// Every index in the records must stay inside its table: a damaged file
// must not make a server read outside the mapping.
bool CheckIndexes(const RouteData& data, SectionReader* in) {
    // Goes through the edges, arcs and grid pieces one by one, so loading reads these sections in
    // full. The tables must all be set before the call, as they are checked against each other.
    const size_t node_count = data.nodes.size(), blob_size = data.strings.Blob().size();
    // The sum is made in 64 bits, since a start of 4294967295 and a count of 2 would wrap to 1 in
    // 32 bits and pass.
    for (const Edge& edge : data.edges) {
        if (edge.from >= node_count || edge.to >= node_count ||
            uint64_t{edge.shape_begin} + edge.shape_count > data.shape.size() || edge.name >= blob_size ||
            edge.ref >= blob_size)
            return in->Fail("an edge points outside the data");
    }
    for (const Street& street : data.streets)
        if (uint64_t{street.numbers_begin} + street.numbers_count > data.numbers.size())
            return in->Fail("a street points outside the data");
    for (const Hierarchy& hierarchy : data.hierarchies) {
        if (hierarchy.rank.size() != node_count || !IsStartTable(hierarchy.up_first, node_count, hierarchy.up.size()) ||
            !IsStartTable(hierarchy.down_first, node_count, hierarchy.down.size()))
            return in->Fail("a hierarchy does not fit the graph");
        // kNone is allowed for the middle and the road arc, which an original arc and a shortcut
        // leave unset. A road arc is halved to get its edge: 15 is edge 7 driven to-from.
        for (const auto* arcs : {&hierarchy.up, &hierarchy.down})
            for (const HierarchyArc& arc : *arcs)
                if (arc.other >= node_count || (arc.middle != kNone && arc.middle >= node_count) ||
                    (arc.road_arc != kNone && arc.road_arc / 2 >= data.edges.size()))
                    return in->Fail("a hierarchy arc points outside the graph");
    }
    const GraphArrays& graph = data.graph;
    if (!IsStartTable(graph.out_first, node_count, graph.out.size()) ||
        !IsStartTable(graph.in_first, node_count, graph.in.size()) || graph.time.size() != data.edges.size() ||
        graph.length.size() != data.edges.size())
        return in->Fail("the road graph does not fit the edges");
    for (const auto* arcs : {&graph.out, &graph.in})
        for (const Arc& arc : *arcs)
            if (arc.head >= node_count || arc.road_arc / 2 >= data.edges.size())
                return in->Fail("a road arc points outside the graph");
    const GridArrays& grids = data.grids;
    // Written as a negated test so that NaN is refused along with zero and negative cell sides;
    // NaN would slip past a test for <= 0.
    if (!(grids.node_cell > 0 && grids.edge_cell > 0) || grids.node_points.size() != node_count ||
        grids.node_items.size() != node_count || !IsCellTable(grids.node_cells, node_count) ||
        !IsCellTable(grids.small_cells, grids.small_pieces.size()) ||
        !IsCellTable(grids.large_cells, grids.large_pieces.size()))
        return in->Fail("the route data file's grids are damaged");
    for (uint32_t item : grids.node_items)
        if (item >= node_count) return in->Fail("a grid points outside the data");
    // An edge with 3 shape points has 5 points in all and so 4 pieces, 0 to 3, which makes
    // shape_count itself the last valid index. The edge is tested first because the second test
    // looks it up.
    for (const auto* pieces : {&grids.small_pieces, &grids.large_pieces})
        for (const GridPiece& piece : *pieces)
            if (piece.edge >= data.edges.size() || piece.index > data.edges[piece.edge].shape_count)
                return in->Fail("a grid points outside the data");
    return true;
}

}  // namespace

bool SaveRouteData(const RouteData& data, const std::string& path, std::string& error) {
    // The graph's adjacency goes into the file whether or not the data set
    // has it yet.
    for (const Edge& edge : data.edges)
        if (edge.from >= data.nodes.size() || edge.to >= data.nodes.size()) {
            // Found before the graph and the grids are built from these edges, and before any file
            // is created.
            error = "an edge points outside the nodes";
            return false;
        }
    // Owns the arrays that the sections point into, so it has to live until the file is written.
    // The data set itself is not changed.
    std::unique_ptr<RoadGraph> derived;
    const GraphArrays* graph = &data.graph;
    // Empty arrays have size 0 and so differ even when there are no nodes. Only the number of
    // nodes is compared: whoever changes the edges of a data set with filled arrays must empty
    // them first.
    if (data.graph.out_first.size() != data.nodes.size() + 1) {
        derived = std::make_unique<RoadGraph>(data);
        graph = &derived->Arrays();
    }
    // So do the router's grids, built for its cell sides.
    std::unique_ptr<PointGrid> node_grid;
    // Like the derived graph, both grids stay alive until the sections are written. They remain
    // null when the data set's own grids are used.
    std::unique_ptr<EdgeGrid> edge_grid;
    const GridArrays& grids = data.grids;
    // Exact comparison of doubles works here because a saved file holds these very constants.
    // Grids made for other cell sides are built again.
    const bool has_grids = grids.node_cell == kNodeCellDegrees && grids.edge_cell == kEdgeCellDegrees &&
                           grids.node_points.size() == data.nodes.size();
    if (!has_grids) {
        node_grid = std::make_unique<PointGrid>(NodePositions(data), kNodeCellDegrees);
        edge_grid = std::make_unique<EdgeGrid>(data, kEdgeCellDegrees);
    }
    // Holds for both cases, as stored grids are used only if their cell sides equal these
    // constants.
    const std::vector<GridHeader> grid_header = {{kNodeCellDegrees, kEdgeCellDegrees}};
    std::vector<HierarchyHeader> headers;
    for (const Hierarchy& hierarchy : data.hierarchies)
        headers.push_back({static_cast<uint32_t>(hierarchy.metric), hierarchy.avoid_bits});
    const std::string_view blob = data.strings.Blob();
    // The order must match the calls of Next in LoadRouteData. There are 10 sections here, 5 for
    // each hierarchy and 14 after them.
    std::vector<Section> sections = {
        SectionOf("STRS", std::span<const char>(blob.data(), blob.size())),
        SectionOf("NODE", data.nodes.Span()),
        SectionOf("EDGE", data.edges.Span()),
        SectionOf("SHAP", data.shape.Span()),
        SectionOf("STRT", data.streets.Span()),
        SectionOf("HNUM", data.numbers.Span()),
        SectionOf("POST", data.postal_codes.Span()),
        SectionOf("CITY", data.cities.Span()),
        SectionOf("POIS", data.pois.Span()),
        SectionOf("CHLS", std::span<const HierarchyHeader>(headers)),
    };
    // The groups follow the order of the CHLS records, as the reader pairs them by position alone.
    for (const Hierarchy& hierarchy : data.hierarchies) {
        sections.push_back(SectionOf("CHRK", hierarchy.rank.Span()));
        sections.push_back(SectionOf("CHUF", hierarchy.up_first.Span()));
        sections.push_back(SectionOf("CHUP", hierarchy.up.Span()));
        sections.push_back(SectionOf("CHDF", hierarchy.down_first.Span()));
        sections.push_back(SectionOf("CHDN", hierarchy.down.Span()));
    }
    sections.push_back(SectionOf("GOFS", graph->out_first.Span()));
    sections.push_back(SectionOf("GOUT", graph->out.Span()));
    sections.push_back(SectionOf("GIFS", graph->in_first.Span()));
    sections.push_back(SectionOf("GIN_", graph->in.Span()));
    sections.push_back(SectionOf("GTIM", graph->time.Span()));
    sections.push_back(SectionOf("GLEN", graph->length.Span()));
    sections.push_back(SectionOf("GRID", std::span<const GridHeader>(grid_header)));
    // One flag decides for all seven grid sections, so points, items and cells come from the same
    // build. Only the chosen side of each conditional is evaluated, so the null grids are not
    // touched. For the edge grid, false asks for the small pieces and true for the large ones.
    sections.push_back(SectionOf("GNPT", has_grids ? grids.node_points.Span() : node_grid->Points().Span()));
    sections.push_back(SectionOf("GNIT", has_grids ? grids.node_items.Span() : node_grid->Items().Span()));
    sections.push_back(SectionOf("GNCL", has_grids ? grids.node_cells.Span() : node_grid->Cells().Slots().Span()));
    sections.push_back(SectionOf("GSPC", has_grids ? grids.small_pieces.Span() : edge_grid->Pieces(false).Span()));
    sections.push_back(SectionOf("GSCL", has_grids ? grids.small_cells.Span() : edge_grid->Cells(false).Slots().Span()));
    sections.push_back(SectionOf("GLPC", has_grids ? grids.large_pieces.Span() : edge_grid->Pieces(true).Span()));
    sections.push_back(SectionOf("GLCL", has_grids ? grids.large_cells.Span() : edge_grid->Cells(true).Slots().Span()));

    // Written beside the old file and renamed over it: a server that has
    // the old one mapped keeps reading it.
    std::string temporary = path + ".part";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + temporary;
        return false;
    }
    bool written = WriteSections(file.get(), sections, data.mapping.get()) && std::fflush(file.get()) == 0;
    // release() keeps the deleter from closing the file a second time. fclose stands before the &&
    // so that it also runs after a failed write, and its result counts because the last bytes may
    // fail only then.
    written = std::fclose(file.release()) == 0 && written;
    // The rename happens only after a complete write. On failure the partial file is removed and
    // the file at `path` stays as it was.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool LoadRouteData(const std::string& path, RouteData* data, std::string& error) {
    error.clear();
    std::shared_ptr<const MappedFile> file = MappedFile::Open(path, error);
    if (!file) return false;
    SectionReader in(*file, error);
    if (!in.ReadHeader()) return false;

    // Filled apart from *data, so that a failed load leaves the caller's data set untouched.
    // Declared after `file`, it is destroyed first on an early return, and its views do not
    // outlive the mapping.
    RouteData loaded;
    Table<char> blob;
    Table<HierarchyHeader> headers;
    // || runs from left to right and stops at the first failure, so the sections are taken in file
    // order.
    if (!in.Next("STRS", &blob) || !in.Next("NODE", &loaded.nodes) || !in.Next("EDGE", &loaded.edges) ||
        !in.Next("SHAP", &loaded.shape) || !in.Next("STRT", &loaded.streets) || !in.Next("HNUM", &loaded.numbers) ||
        !in.Next("POST", &loaded.postal_codes) || !in.Next("CITY", &loaded.cities) ||
        !in.Next("POIS", &loaded.pois) || !in.Next("CHLS", &headers))
        return false;
    // Read through const tables: reaching a view's records through a
    // non-const one would copy them (table.h).
    const Table<char>& strings = blob;
    // The NUL in front makes offset 0 the empty text, and the one at the end stops StringPool::Get
    // inside the section. Emptiness is tested first because front and back need a character.
    if (strings.empty() || strings.front() != '\0' || strings.back() != '\0') return in.Fail("bad string section");
    loaded.strings.SetView(std::string_view(strings.data(), strings.size()));
    for (const HierarchyHeader& header : std::as_const(headers)) {
        Hierarchy hierarchy;
        hierarchy.metric = header.metric == 1 ? Metric::Length : Metric::Time;
        hierarchy.avoid_bits = header.avoid_bits;
        // Five sections for each header, in the order in which SaveRouteData appends them.
        if (!in.Next("CHRK", &hierarchy.rank) || !in.Next("CHUF", &hierarchy.up_first) ||
            !in.Next("CHUP", &hierarchy.up) || !in.Next("CHDF", &hierarchy.down_first) ||
            !in.Next("CHDN", &hierarchy.down))
            return false;
        loaded.hierarchies.push_back(std::move(hierarchy));
    }
    GraphArrays& graph = loaded.graph;
    if (!in.Next("GOFS", &graph.out_first) || !in.Next("GOUT", &graph.out) || !in.Next("GIFS", &graph.in_first) ||
        !in.Next("GIN_", &graph.in) || !in.Next("GTIM", &graph.time) || !in.Next("GLEN", &graph.length))
        return false;
    GridArrays& grids = loaded.grids;
    Table<GridHeader> grid_header;
    if (!in.Next("GRID", &grid_header) || !in.Next("GNPT", &grids.node_points) ||
        !in.Next("GNIT", &grids.node_items) || !in.Next("GNCL", &grids.node_cells) ||
        !in.Next("GSPC", &grids.small_pieces) || !in.Next("GSCL", &grids.small_cells) ||
        !in.Next("GLPC", &grids.large_pieces) || !in.Next("GLCL", &grids.large_cells) || !in.AtEnd())
        return false;
    // Must come before the record is read below, as the section could be empty.
    if (grid_header.size() != 1) return in.Fail("the route data file's grids are damaged");
    grids.node_cell = std::as_const(grid_header)[0].node_cell;
    grids.edge_cell = std::as_const(grid_header)[0].edge_cell;
    // Runs once every table and both cell sides are in place, and before the caller gets to see
    // any of them.
    if (!CheckIndexes(loaded, &in)) return false;
    // From here the data set keeps the mapping alive for the tables and the string pool that view
    // it. Moving the pointer does not move the file, so the reader's reference stays good.
    loaded.mapping = std::move(file);
    *data = std::move(loaded);
    return true;
}

}  // namespace hodomex::routing

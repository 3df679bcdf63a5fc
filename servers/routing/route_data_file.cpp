#include "servers/routing/route_data_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace hodomex::routing {

namespace {

constexpr char kMagic[8] = {'H', 'O', 'D', 'O', 'M', 'E', 'X', 'R'};
constexpr uint32_t kVersion = 2;  // 2: cities and postal codes carry their country
constexpr uint32_t kByteOrderMark = 0x01020304;
constexpr uint64_t kMaxSectionBytes = uint64_t{1} << 34;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

class Writer {
public:
    explicit Writer(FILE* file) : file_(file) {}
    bool ok() const { return ok_; }
    void Bytes(const void* data, size_t size) {
        if (ok_ && size > 0 && std::fwrite(data, 1, size, file_) != size) ok_ = false;
    }
    void U32(uint32_t value) { Bytes(&value, sizeof value); }
    template <typename T>
    void Section(const char (&tag)[5], const std::vector<T>& items) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(tag, 4);
        U32(sizeof(T));
        uint64_t count = items.size();
        Bytes(&count, sizeof count);
        Bytes(items.data(), items.size() * sizeof(T));
    }

private:
    FILE* file_;
    bool ok_ = true;
};

class Reader {
public:
    explicit Reader(FILE* file, std::string* error) : file_(file), error_(error) {}
    bool Bytes(void* data, size_t size) {
        if (size > 0 && std::fread(data, 1, size, file_) != size) return Fail("the file ends early");
        return true;
    }
    bool Fail(const std::string& reason) {
        if (error_->empty()) *error_ = reason;
        return false;
    }
    template <typename T>
    bool Section(const char (&tag)[5], std::vector<T>* items) {
        char seen[4];
        uint32_t size = 0;
        uint64_t count = 0;
        if (!Bytes(seen, 4) || !Bytes(&size, sizeof size) || !Bytes(&count, sizeof count)) return false;
        if (std::memcmp(seen, tag, 4) != 0) return Fail(std::string("expected section ") + tag);
        if (size != sizeof(T)) return Fail(std::string("section ") + tag + " has records of another size");
        if (count > kMaxSectionBytes / sizeof(T)) return Fail(std::string("section ") + tag + " is too large");
        items->resize(count);
        return Bytes(items->data(), count * sizeof(T));
    }

private:
    FILE* file_;
    std::string* error_;
};

struct HierarchyHeader {
    uint32_t metric = 0;
    uint32_t avoid_bits = 0;
};

}  // namespace

bool SaveRouteData(const RouteData& data, const std::string& path, std::string* error) {
    std::string temporary = path + ".part";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        *error = "cannot create " + temporary;
        return false;
    }
    Writer out(file.get());
    out.Bytes(kMagic, sizeof kMagic);
    out.U32(kVersion);
    out.U32(kByteOrderMark);
    const std::string& blob = data.strings.Blob();
    out.Section("STRS", std::vector<char>(blob.begin(), blob.end()));
    out.Section("NODE", data.nodes);
    out.Section("EDGE", data.edges);
    out.Section("SHAP", data.shape);
    out.Section("STRT", data.streets);
    out.Section("HNUM", data.numbers);
    out.Section("POST", data.postal_codes);
    out.Section("CITY", data.cities);
    out.Section("POIS", data.pois);
    std::vector<HierarchyHeader> headers;
    for (const Hierarchy& hierarchy : data.hierarchies)
        headers.push_back({static_cast<uint32_t>(hierarchy.metric), hierarchy.avoid_bits});
    out.Section("CHLS", headers);
    for (const Hierarchy& hierarchy : data.hierarchies) {
        out.Section("CHRK", hierarchy.rank);
        out.Section("CHUF", hierarchy.up_first);
        out.Section("CHUP", hierarchy.up);
        out.Section("CHDF", hierarchy.down_first);
        out.Section("CHDN", hierarchy.down);
    }
    out.Bytes("END.", 4);
    bool written = out.ok() && std::fflush(file.get()) == 0;
    file.reset();
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool LoadRouteData(const std::string& path, RouteData* data, std::string* error) {
    error->clear();
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    Reader in(file.get(), error);
    char magic[8];
    uint32_t version = 0, mark = 0;
    if (!in.Bytes(magic, 8) || !in.Bytes(&version, 4) || !in.Bytes(&mark, 4)) return false;
    if (std::memcmp(magic, kMagic, 8) != 0) return in.Fail("not a route data file");
    if (version != kVersion) return in.Fail("route data file of another version");
    if (mark != kByteOrderMark) return in.Fail("route data file of another byte order");

    RouteData loaded;
    std::vector<char> blob;
    std::vector<HierarchyHeader> headers;
    if (!in.Section("STRS", &blob) || !in.Section("NODE", &loaded.nodes) ||
        !in.Section("EDGE", &loaded.edges) || !in.Section("SHAP", &loaded.shape) ||
        !in.Section("STRT", &loaded.streets) || !in.Section("HNUM", &loaded.numbers) ||
        !in.Section("POST", &loaded.postal_codes) || !in.Section("CITY", &loaded.cities) ||
        !in.Section("POIS", &loaded.pois) || !in.Section("CHLS", &headers))
        return false;
    if (blob.empty() || blob.front() != '\0' || blob.back() != '\0') return in.Fail("bad string section");
    loaded.strings.SetBlob(std::string(blob.begin(), blob.end()));
    for (const HierarchyHeader& header : headers) {
        Hierarchy hierarchy;
        hierarchy.metric = header.metric == 1 ? Metric::Length : Metric::Time;
        hierarchy.avoid_bits = header.avoid_bits;
        if (!in.Section("CHRK", &hierarchy.rank) || !in.Section("CHUF", &hierarchy.up_first) ||
            !in.Section("CHUP", &hierarchy.up) || !in.Section("CHDF", &hierarchy.down_first) ||
            !in.Section("CHDN", &hierarchy.down))
            return false;
        loaded.hierarchies.push_back(std::move(hierarchy));
    }
    char end[4];
    if (!in.Bytes(end, 4) || std::memcmp(end, "END.", 4) != 0) return in.Fail("missing end mark");

    // Every index in the records must stay inside its array; a damaged file
    // must not make the router read out of bounds.
    const auto node_count = loaded.nodes.size();
    for (const Edge& edge : loaded.edges) {
        if (edge.from >= node_count || edge.to >= node_count ||
            uint64_t{edge.shape_begin} + edge.shape_count > loaded.shape.size() ||
            edge.name >= loaded.strings.Blob().size() || edge.ref >= loaded.strings.Blob().size())
            return in.Fail("an edge points outside the data");
    }
    for (const Street& street : loaded.streets)
        if (uint64_t{street.numbers_begin} + street.numbers_count > loaded.numbers.size())
            return in.Fail("a street points outside the data");
    for (const Hierarchy& hierarchy : loaded.hierarchies) {
        if (hierarchy.rank.size() != node_count || hierarchy.up_first.size() != node_count + 1 ||
            hierarchy.down_first.size() != node_count + 1 || hierarchy.up_first.back() != hierarchy.up.size() ||
            hierarchy.down_first.back() != hierarchy.down.size())
            return in.Fail("a hierarchy does not fit the graph");
        for (size_t i = 0; i < node_count; ++i)
            if (hierarchy.up_first[i] > hierarchy.up_first[i + 1] || hierarchy.down_first[i] > hierarchy.down_first[i + 1])
                return in.Fail("a hierarchy does not fit the graph");
        for (const auto* arcs : {&hierarchy.up, &hierarchy.down})
            for (const HierarchyArc& arc : *arcs)
                if (arc.other >= node_count || (arc.middle != kNone && arc.middle >= node_count) ||
                    (arc.road_arc != kNone && arc.road_arc / 2 >= loaded.edges.size()))
                    return in.Fail("a hierarchy arc points outside the graph");
    }
    *data = std::move(loaded);
    return true;
}

}  // namespace hodomex::routing

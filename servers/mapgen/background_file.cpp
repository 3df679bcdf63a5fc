#include "servers/mapgen/background_file.h"

#include <algorithm>
#include <cstring>

#include "base/byte_codec.h"
#include "base/log.h"

namespace hodomex {

namespace {

constexpr char kMagic[8] = {'H', 'X', 'G', 'E', 'O', '0', '0', '1'};
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 8;
constexpr size_t kDirectoryEntrySize = 24;
constexpr size_t kFeatureSize = 28;
constexpr size_t kPointSize = 8;
constexpr uint32_t kMaxLevels = 16;
// Reading a few points more costs less than another seek and read.
constexpr uint64_t kPointsWorthSkipping = 512;

std::string EncodeLevel(const GeoLevel& level) {
    std::string out;
    PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(level.features.size()));
    PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(level.points.size()));
    for (const GeoFeature& f : level.features) {
        PutLittleEndian<uint8_t>(out, static_cast<uint8_t>(f.kind));
        out.append(3, '\0');
        PutLittleEndian<uint32_t>(out, f.first);
        PutLittleEndian<uint32_t>(out, f.count);
        PutLittleEndian<float>(out, f.west);
        PutLittleEndian<float>(out, f.south);
        PutLittleEndian<float>(out, f.east);
        PutLittleEndian<float>(out, f.north);
    }
    for (const GeoVertex& p : level.points) {
        PutLittleEndian<float>(out, p.lng);
        PutLittleEndian<float>(out, p.lat);
    }
    return out;
}

std::string EncodeLabels(const std::vector<GeoLabel>& labels) {
    std::string out;
    for (const GeoLabel& label : labels) {
        PutLittleEndian<float>(out, label.lng);
        PutLittleEndian<float>(out, label.lat);
        PutLittleEndian<float>(out, label.extent);
        const size_t length = std::min<size_t>(label.name.size(), 255);
        PutLittleEndian<uint8_t>(out, static_cast<uint8_t>(length));
        out.append(label.name, 0, length);
    }
    return out;
}

}  // namespace

bool WriteBackgroundFile(const std::string& fileName, const Geography& geography) {
    std::vector<std::string> blocks;
    for (const GeoLevel& level : geography.levels) blocks.push_back(EncodeLevel(level));
    const std::string labels = EncodeLabels(geography.labels);

    std::string out(kMagic, sizeof kMagic);
    PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(blocks.size()));
    PutLittleEndian<uint32_t>(out, static_cast<uint32_t>(geography.labels.size()));
    uint64_t offset = kHeaderSize + kDirectoryEntrySize * blocks.size();
    for (const std::string& block : blocks) offset += block.size();
    PutLittleEndian<uint64_t>(out, offset);
    PutLittleEndian<uint64_t>(out, labels.size());
    offset = kHeaderSize + kDirectoryEntrySize * blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i) {
        PutLittleEndian<float>(out, geography.levels[i].tolerance);
        PutLittleEndian<uint32_t>(out, 0);
        PutLittleEndian<uint64_t>(out, offset);
        PutLittleEndian<uint64_t>(out, blocks[i].size());
        offset += blocks[i].size();
    }
    for (const std::string& block : blocks) out += block;
    out += labels;

    FILE* file = fopen(fileName.c_str(), "wb");
    if (!file) {
        LogError("background file: cannot write %s", fileName.c_str());
        return false;
    }
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    return (fclose(file) == 0) && written;
}

std::unique_ptr<BackgroundFile> BackgroundFile::Open(const std::string& fileName) {
    std::unique_ptr<BackgroundFile> background(new BackgroundFile);
    background->name_ = fileName;
    background->file_.reset(fopen(fileName.c_str(), "rb"));
    if (!background->file_) {
        LogError("background file: cannot open %s", fileName.c_str());
        return nullptr;
    }
    FILE* file = background->file_.get();
    if (fseek(file, 0, SEEK_END) != 0) return nullptr;
    background->fileSize_ = static_cast<uint64_t>(ftell(file));
    rewind(file);

    char header[kHeaderSize];
    if (fread(header, 1, sizeof header, file) != sizeof header || memcmp(header, kMagic, sizeof kMagic) != 0) {
        LogError("background file: %s is not a prepared background file", fileName.c_str());
        return nullptr;
    }
    ByteCursor cursor(header + sizeof kMagic, sizeof header - sizeof kMagic);
    uint32_t levelCount = 0;
    cursor.Get(levelCount);
    cursor.Get(background->labelCount_);
    cursor.Get(background->labels_.offset);
    cursor.Get(background->labels_.size);
    if (levelCount == 0 || levelCount > kMaxLevels) {
        LogError("background file: %s has %u levels", fileName.c_str(), levelCount);
        return nullptr;
    }
    std::vector<char> directory(kDirectoryEntrySize * levelCount);
    if (fread(directory.data(), 1, directory.size(), file) != directory.size()) {
        LogError("background file: %s is cut short", fileName.c_str());
        return nullptr;
    }
    ByteCursor entries(directory.data(), directory.size());
    for (uint32_t i = 0; i < levelCount; ++i) {
        Block block;
        uint32_t pad = 0;
        entries.Get(block.tolerance);
        entries.Get(pad);
        entries.Get(block.offset);
        entries.Get(block.size);
        background->levels_.push_back(block);
    }
    return background;
}

bool BackgroundFile::ReadBlock(const Block& block, std::vector<char>& bytes) const {
    return ReadBytes(block, 0, block.size, bytes);
}

bool BackgroundFile::ReadBytes(const Block& block, uint64_t at, uint64_t size, std::vector<char>& bytes) const {
    if (block.offset > fileSize_ || block.size > fileSize_ - block.offset || at > block.size ||
        size > block.size - at) {
        LogError("background file: %s has a block outside the file", name_.c_str());
        return false;
    }
    bytes.resize(size);
    if (fseek(file_.get(), static_cast<long>(block.offset + at), SEEK_SET) != 0 ||
        fread(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
        LogError("background file: cannot read %s", name_.c_str());
        return false;
    }
    return true;
}

bool BackgroundFile::ReadLevel(size_t level, GeoLevel& out, const FeatureWindow* window) const {
    out = GeoLevel{};
    if (level >= levels_.size()) return false;
    const Block& block = levels_[level];
    std::vector<char> bytes;
    if (!ReadBytes(block, 0, std::min<uint64_t>(8, block.size), bytes)) return false;
    ByteCursor counts(bytes.data(), bytes.size());
    uint32_t featureCount = 0;
    uint32_t pointCount = 0;
    if (!counts.Get(featureCount) || !counts.Get(pointCount) ||
        block.size - 8 != uint64_t{featureCount} * kFeatureSize + uint64_t{pointCount} * kPointSize) {
        LogError("background file: level %zu of %s is malformed", level, name_.c_str());
        return false;
    }
    if (!ReadBytes(block, 8, uint64_t{featureCount} * kFeatureSize, bytes)) return false;
    ByteCursor cursor(bytes.data(), bytes.size());
    out.tolerance = block.tolerance;
    out.features.reserve(featureCount);
    for (uint32_t i = 0; i < featureCount; ++i) {
        GeoFeature f;
        uint8_t kind = 0;
        cursor.Get(kind);
        cursor.Skip(3);
        cursor.Get(f.first);
        cursor.Get(f.count);
        cursor.Get(f.west);
        cursor.Get(f.south);
        cursor.Get(f.east);
        cursor.Get(f.north);
        f.kind = static_cast<FeatureKind>(kind);
        if (f.first > pointCount || f.count > pointCount - f.first) {
            LogError("background file: level %zu of %s has a feature outside its points", level, name_.c_str());
            return false;
        }
        out.separateCoast = out.separateCoast || f.kind == FeatureKind::Coast;
        if (window && !window->Overlaps(f)) continue;
        out.features.push_back(f);
    }
    // The points of the features kept, read in runs of neighbouring features
    // and renumbered from 0.
    const uint64_t pointsAt = 8 + uint64_t{featureCount} * kFeatureSize;
    size_t i = 0;
    while (i < out.features.size()) {
        size_t j = i + 1;
        uint64_t end = uint64_t{out.features[i].first} + out.features[i].count;
        while (j < out.features.size() && out.features[j].first >= out.features[i].first &&
               out.features[j].first <= end + kPointsWorthSkipping) {
            end = std::max<uint64_t>(end, uint64_t{out.features[j].first} + out.features[j].count);
            ++j;
        }
        const uint32_t runFirst = out.features[i].first;
        if (!ReadBytes(block, pointsAt + uint64_t{runFirst} * kPointSize, (end - runFirst) * kPointSize, bytes)) {
            return false;
        }
        const uint32_t base = static_cast<uint32_t>(out.points.size());
        ByteCursor points(bytes.data(), bytes.size());
        out.points.resize(base + (end - runFirst));
        for (size_t p = base; p < out.points.size(); ++p) {
            points.Get(out.points[p].lng);
            points.Get(out.points[p].lat);
        }
        for (size_t k = i; k < j; ++k) out.features[k].first = out.features[k].first - runFirst + base;
        i = j;
    }
    return true;
}

bool BackgroundFile::ReadLabels(std::vector<GeoLabel>& out) const {
    out.clear();
    std::vector<char> bytes;
    if (!ReadBlock(labels_, bytes)) return false;
    ByteCursor cursor(bytes.data(), bytes.size());
    for (uint32_t i = 0; i < labelCount_; ++i) {
        GeoLabel label;
        uint8_t length = 0;
        if (!cursor.Get(label.lng) || !cursor.Get(label.lat) || !cursor.Get(label.extent) || !cursor.Get(length) ||
            !cursor.GetText(length, label.name)) {
            LogError("background file: the labels of %s are malformed", name_.c_str());
            out.clear();
            return false;
        }
        out.push_back(std::move(label));
    }
    return true;
}

}  // namespace hodomex

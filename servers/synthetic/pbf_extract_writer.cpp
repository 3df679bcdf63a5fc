/*
 * Streams the synthetic layout into an OSM file through libosmium. EmitLayout calls a WriterSink,
 * which builds objects in a buffer and hands it to the writer when nearly full; one sink takes the
 * nodes, a second the ways, both over the same writer. Each sink must be flushed at its end, or
 * its last partial buffer is lost.
 */
#include "servers/synthetic/pbf_extract_writer.h"

#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/io/writer.hpp>
#include <osmium/memory/buffer.hpp>

namespace hodomex::synthetic {

namespace {

constexpr size_t kBufferBytes = 4 << 20;

// Hands full buffers to the writer as the layout fills them.
class WriterSink : public ExtractSink {
public:
    WriterSink(osmium::io::Writer& writer, bool nodes) : writer_(writer), nodes_(nodes) {}
    ~WriterSink() override = default;

    bool WantsNodes() const override { return nodes_; }
    bool WantsWays() const override { return !nodes_; }

    void Node(int64_t id, LatLon pos, const Tags& tags) override {
        {
            // The builder must be destroyed before the buffer is committed, hence the inner block:
            // its destructor finishes the object.
            osmium::builder::NodeBuilder builder{buffer_};
            builder.set_id(id).set_version(1).set_location(osmium::Location{pos.lon, pos.lat});
            AddTags(builder, tags);
        }
        Commit();
        ++count_;
    }
    void Way(int64_t id, const std::vector<int64_t>& nodes, const Tags& tags) override {
        {
            osmium::builder::WayBuilder builder{buffer_};
            builder.set_id(id).set_version(1);
            {
                // The node list has to be closed before the tag list is opened in the same way
                // object.
                osmium::builder::WayNodeListBuilder refs{builder};
                for (int64_t ref : nodes) refs.add_node_ref(ref);
            }
            AddTags(builder, tags);
        }
        Commit();
        ++count_;
    }
    void Flush() {
        if (buffer_.committed() > 0) writer_(std::move(buffer_));
        buffer_ = osmium::memory::Buffer{kBufferBytes, osmium::memory::Buffer::auto_grow::yes};
    }
    uint64_t Count() const { return count_; }

private:
    osmium::io::Writer& writer_;
    bool nodes_;
    osmium::memory::Buffer buffer_{kBufferBytes, osmium::memory::Buffer::auto_grow::yes};
    uint64_t count_ = 0;

    template <typename Builder>
    static void AddTags(Builder& parent, const Tags& tags) {
        if (tags.empty()) return;
        osmium::builder::TagListBuilder list{parent};
        for (const auto& [key, value] : tags) list.add_tag(key, value);
    }
    void Commit() {
        buffer_.commit();
        // Flushes once more than 4194304 - 65536 = 4128768 bytes are committed; an object larger
        // than the space left makes the buffer grow.
        if (buffer_.committed() > kBufferBytes - (64 << 10)) Flush();
    }
};

}  // namespace

bool WriteSyntheticExtract(const LayoutSize& size, const std::string& path, WrittenExtract* written,
                           std::string& error) {
    try {
        osmium::io::Header header;
        header.set("generator", "hodomex synthetic network");
        osmium::io::Writer writer{path, header, osmium::io::overwrite::allow};
        WriterSink nodes(writer, true);
        EmitLayout(size, nodes);
        nodes.Flush();
        WriterSink ways(writer, false);
        EmitLayout(size, ways);
        ways.Flush();
        // Closed here and not by the destructor, so that a late write error is thrown and
        // reported; the counts are set only after it.
        writer.close();
        written->nodes = nodes.Count();
        written->ways = ways.Count();
    } catch (const std::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

}  // namespace hodomex::synthetic

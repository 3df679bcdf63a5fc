/*
 * Streams an OSM file through libosmium and sorts its tagged objects into roads, addresses, POIs
 * and, on request, gazetteer entries. With places given, the file is read twice: first the
 * relations, which name the boundary ways wanted, then nodes and ways. In the second pass the
 * location handler fills in each way's node positions before the road handler sees the way. Errors
 * thrown by the library end the read and come back as a message.
 */
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include "servers/routing/map_sources.h"
#include "servers/routing/osm_places.h"
#include "servers/routing/street_names.h"

namespace hodomex::routing {

// One feature can give both an address point and a POI, as a shop with its own street address
// does. A missing category ends only the POI part, since the address is added before it.
void AddFeature(const TagLookup& tags, Coord pos, GraphBuilder* builder) {
    const char* street = tags("addr:street");
    const char* number = tags("addr:housenumber");
    if (street && number) {
        uint32_t value = 0;
        std::string rest;
        // The number is split with a word put after it; the rest is ignored here, and a value of
        // zero gives no address point.
        SplitHouseNumber(std::string(number) + " x", &value, &rest);
        if (value > 0) {
            const char* postal = tags("addr:postcode");
            builder->AddAddress(AddressPoint{street, value, postal ? postal : "", pos});
        }
    }
    auto category = PoiCategoryFromTags(tags);
    if (!category) return;
    const char* name = tags("name");
    // Fuel stations and car parks are kept without a name; any other nameless POI is dropped.
    if (!name && *category != PoiCategory::Fuel && *category != PoiCategory::Parking) return;
    auto text = [&](const char* key) {
        const char* value = tags(key);
        return std::string(value ? value : "");
    };
    PoiInput poi;
    // A place without a name keeps none: the program names it by its kind
    // (var 1) in the page's language.
    poi.name = name ? name : "";
    poi.category = *category;
    poi.pos = pos;
    poi.street = text("addr:street");
    poi.house_number = text("addr:housenumber");
    poi.city = text("addr:city");
    poi.state = text("addr:state");
    poi.postal = text("addr:postcode");
    poi.phone = tags("phone") ? text("phone") : text("contact:phone");
    builder->AddPoi(std::move(poi));
}

namespace {

Coord ToCoord(const osmium::Location& location) {
    // In libosmium x is the longitude and y the latitude, so the two change places here.
    return Coord{location.y(), location.x()};  // both in 1e-7 degrees
}

class RoadHandler : public osmium::handler::Handler {
public:
    RoadHandler(GraphBuilder* builder, OsmPlaces* places) : builder_(builder), places_(places) {}

    void node(const osmium::Node& node) {
        if (node.tags().empty() || !node.location().valid()) return;
        const osmium::TagList& tags = node.tags();
        TagLookup lookup = [&tags](const char* key) { return tags[key]; };
        AddFeature(lookup, ToCoord(node.location()), builder_);
        if (places_) places_->AddFeature(lookup, ToCoord(node.location()));
    }

    // Needs the node locations already filled in. A single node without one drops the whole way,
    // from the roads as well as from the places.
    void way(const osmium::Way& way) {
        const osmium::TagList& tags = way.tags();
        TagLookup lookup = [&tags](const char* key) { return tags[key]; };
        std::vector<SourceNode> nodes;
        nodes.reserve(way.nodes().size());
        // Sums need 64 bits: two nodes at longitude -120 degrees, -1,200,000,000 each, already
        // exceed 32.
        int64_t lat = 0, lon = 0;
        for (const osmium::NodeRef& ref : way.nodes()) {
            if (!ref.location().valid()) return;  // outside the extract
            nodes.push_back(SourceNode{ref.ref(), ToCoord(ref.location())});
            lat += nodes.back().pos.lat;
            lon += nodes.back().pos.lon;
        }
        if (nodes.empty()) return;
        auto count = static_cast<int64_t>(nodes.size());
        const Coord middle{static_cast<int32_t>(lat / count), static_cast<int32_t>(lon / count)};
        // This comes before the road test, because a road can also be a boundary's member and its
        // middle is needed then too.
        if (places_ && places_->WantsWay(way.id())) places_->AddWayMiddle(way.id(), middle);
        if (auto attributes = RoadAttributesFromTags(lookup)) {
            builder_->AddWay(nodes, std::move(*attributes));
        } else {
            // Buildings and areas with addresses or POI tags count at their middle.
            AddFeature(lookup, middle, builder_);
            if (places_ && !tags.empty()) places_->AddFeature(lookup, middle);
        }
    }

private:
    GraphBuilder* builder_;
    OsmPlaces* places_;
};

}  // namespace

// The boundaries come first: their member ways are known only from them.
static void ReadRelations(const std::string& path, OsmPlaces* places) {
    osmium::io::Reader reader(path, osmium::osm_entity_bits::relation);
    while (osmium::memory::Buffer buffer = reader.read()) {
        for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
            const osmium::TagList& tags = relation.tags();
            if (tags.empty()) continue;
            std::vector<int64_t> ways;
            for (const osmium::RelationMember& member : relation.members())
                if (member.type() == osmium::item_type::way) ways.push_back(member.ref());
            places->NoteRelation([&tags](const char* key) { return tags[key]; }, ways);
        }
    }
    reader.close();
}

bool ReadOsmFile(const std::string& path, GraphBuilder* builder, OsmPlaces* places, std::string& error) {
    try {
        if (places) ReadRelations(path, places);
        osmium::io::Reader reader(path, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations(index);
        // A node missing from the file then leaves an invalid location, which the handler checks
        // for, instead of throwing and ending the read.
        locations.ignore_errors();
        RoadHandler handler(builder, places);
        // The order of the handlers matters: locations must see each object before the road
        // handler does.
        osmium::apply(reader, locations, handler);
        // Closing explicitly lets a late read error throw into the catch below; the destructor
        // would swallow it. What was added before a failure stays in the builder.
        reader.close();
    } catch (const std::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

}  // namespace hodomex::routing

/*
 * Turns a JSON object of map entities, keyed by id, into ways and features in two passes. The
 * first stores the positions of the "n" entities, and the second looks them up for the "w"
 * entities, so it must come after. A way with road attributes goes to the builder as a road, and
 * one without becomes a feature at the mean of its nodes. Malformed entities are skipped without
 * failing the read.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "servers/routing/map_sources.h"

namespace hodomex::routing {

namespace {

// Ids are "n123", "w45": the number after the type letter.
int64_t IdNumber(const std::string& id) {
    // stoll throws when no number follows the letter or it overflows, and both give 0.
    try {
        return id.size() > 1 ? std::stoll(id.substr(1)) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// The lookup and the strings it returns point into the entity's JSON, so the parsed document must
// outlive them.
TagLookup TagsOf(const nlohmann::json& entity) {
    const nlohmann::json* tags = nullptr;
    auto found = entity.find("tags");
    if (found != entity.end() && found->is_object()) tags = &*found;
    return [tags](const char* key) -> const char* {
        if (!tags) return nullptr;
        auto value = tags->find(key);
        if (value == tags->end() || !value->is_string()) return nullptr;
        return value->get_ref<const std::string&>().c_str();
    };
}

}  // namespace

bool ReadIdGraphJson(const std::string& path, GraphBuilder* builder, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    nlohmann::json graph = nlohmann::json::parse(in, nullptr, false);
    if (graph.is_discarded() || !graph.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    std::unordered_map<std::string, SourceNode> nodes;
    for (const auto& [id, entity] : graph.items()) {
        if (id.empty() || id[0] != 'n') continue;
        auto loc = entity.find("loc");
        if (loc == entity.end() || !loc->is_array() || loc->size() != 2 || !(*loc)[0].is_number() ||
            !(*loc)[1].is_number())
            continue;
        // The two values are passed in swapped order: a loc of [121.5, 25.0] becomes
        // FromDegrees(25.0, 121.5).
        Coord pos = Coord::FromDegrees((*loc)[1].get<double>(), (*loc)[0].get<double>());
        nodes.emplace(id, SourceNode{IdNumber(id), pos});
        if (entity.contains("tags")) AddFeature(TagsOf(entity), pos, builder);
    }
    for (const auto& [id, entity] : graph.items()) {
        if (id.empty() || id[0] != 'w') continue;
        auto refs = entity.find("nodes");
        if (refs == entity.end() || !refs->is_array()) continue;
        std::vector<SourceNode> way_nodes;
        // Summed in 64 bits, since adding a few 32-bit coordinates could overflow.
        int64_t lat = 0, lon = 0;
        for (const auto& ref : *refs) {
            if (!ref.is_string()) continue;
            auto node = nodes.find(ref.get<std::string>());
            if (node == nodes.end()) continue;
            way_nodes.push_back(node->second);
            lat += node->second.pos.lat;
            lon += node->second.pos.lon;
        }
        if (way_nodes.empty()) continue;
        TagLookup tags = TagsOf(entity);
        if (auto attributes = RoadAttributesFromTags(tags)) {
            builder->AddWay(std::move(way_nodes), std::move(*attributes));
        } else {
            // References not found are left out of the mean, and a repeated node counts each time:
            // latitudes 10, 20, 30, 10 give 70 / 4 = 17.
            auto count = static_cast<int64_t>(way_nodes.size());
            AddFeature(tags, Coord{static_cast<int32_t>(lat / count), static_cast<int32_t>(lon / count)}, builder);
        }
    }
    return true;
}

}  // namespace hodomex::routing

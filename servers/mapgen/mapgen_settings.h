// Settings of the map server, from section MAPGEN of "kxmapgen.ini" in the
// working directory of both CGI programs. Every key is optional:
//
//   KeyStore           = sqlite | postgresql       (sqlite)
//   KeyDatabase        = SQLite file               (mapkeys.sqlite)
//   PostgresConnection = libpq keywords, e.g. "host=/run/db dbname=maps"
//   BackgroundFile     = prepared geography        (background.hmg)
//   RoadFile           = prepared roads (mapgen_roadprep); empty: no roads
//   FontFile           = TrueType font for labels  (DejaVu Sans Bold)
//   OriginIcon, DestinationIcon = icon ids of the trip's ends (1, 2)
//   MaxWidth, MaxHeight = largest image served     (2048 each)
//   MapGenPath         = this image service's URL, used by map pages' links
#pragma once

#include <string>

namespace hodomex {

class ConfiguredProgram;

struct MapgenSettings {
    std::string keyStore = "sqlite";
    std::string keyDatabase = "mapkeys.sqlite";
    std::string postgresConnection;
    std::string backgroundFile = "background.hmg";
    std::string roadFile;
    std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    int originIcon = 1;
    int destinationIcon = 2;
    int maxWidth = 2048;
    int maxHeight = 2048;
    std::string mapGenPath;
};

constexpr const char* kMapgenConfigFile = "kxmapgen.ini";
constexpr const char* kMapgenSection = "MAPGEN";

MapgenSettings ReadMapgenSettings(const ConfiguredProgram& config);

}  // namespace hodomex

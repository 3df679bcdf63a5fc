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
//   MapGenPath         = this image service's URL, used by map pages' links
//
// Bounds of the work of one image; a request past one is refused (400). The
// trip pages ask for at most 600 x 400 pixels, about a hundred route points
// and a few dozen POIs (a link's map page draws every point of the route,
// which the program's link texts carry up to 100,000 of); an image at every
// bound takes at most about 3.5 s of CPU and 110 MB, a route's worth of
// points a fraction of that.
//   MaxWidth, MaxHeight = largest image drawn      (1600, 1200)
//   MaxShapePoints     = most route points drawn   (100000)
//   MaxMapPOIs         = most POIs and icons drawn (1000)
//
// Images drawn at once by all image service processes of the machine: each
// takes one of MaxDrawing lock files in DrawLockFolder (flock), waiting at
// most DrawWait seconds for one to come free; past that it answers 503,
// busy. Under a long-lived (FastCGI) process manager give it at most as many
// processes as MaxDrawing.
//   MaxDrawing         = images drawn at once      (4)
//   DrawWait           = seconds waited for a turn (10)
//   DrawLockFolder     = folder of the lock files  (the KeyDatabase's folder;
//                        with PostgreSQL, the temporary folder, TMPDIR)
//
// The key service's store: a key lives KeyLifetime days from the last time
// its text was stored; the texts take at most KeyStoreSize MiB, and past
// that the oldest keys are pushed out, expired ones first, but never one
// younger than KeyMinLifetime hours: when only such keys are left, new texts
// are refused (507) and the keys of the pages being viewed stay.
//   KeyLifetime        = days a key lives          (30)
//   KeyMinLifetime     = hours a key is never pushed out (24)
//   KeyStoreSize       = MiB of stored texts       (1024)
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
    int maxWidth = 1600;
    int maxHeight = 1200;
    int maxShapePoints = 100000;
    int maxMapPois = 1000;
    int maxDrawing = 4;
    int drawWaitSeconds = 10;
    std::string drawLockFolder;  // empty: see DrawLockFolder (image_service.h)
    int keyLifetimeDays = 30;
    int keyMinLifetimeHours = 24;
    int keyStoreMiB = 1024;
    std::string mapGenPath;
};

constexpr const char* kMapgenConfigFile = "kxmapgen.ini";
constexpr const char* kMapgenSection = "MAPGEN";

MapgenSettings ReadMapgenSettings(const ConfiguredProgram& config);

}  // namespace hodomex

/*
 * Builds the map server's settings by laying the values of one configuration section over the
 * defaults that a new MapgenSettings starts with. Each key goes through one of two helpers, which
 * write to the field only when the lookup succeeds, so a missing key leaves its default in place.
 */
#include "servers/mapgen/mapgen_settings.h"

#include "base/configured_program.h"

namespace hodomex {

namespace {

// A key with an empty value counts as missing: "FontFile=" keeps the built-in font path, so a
// default text can be replaced but not blanked.
void ReadText(const ConfiguredProgram& config, const char* key, std::string& value) {
    String text;
    if (config.GetString(key, text, kMapgenSection) && !text.IsEmpty()) value = text.str();
}

void ReadNumber(const ConfiguredProgram& config, const char* key, int& value) {
    int32_t number = value;
    if (config.GetInt(key, number, kMapgenSection)) value = number;
}

}  // namespace

// Field names carry the unit where the key does not: DrawWait fills drawWaitSeconds and
// KeyStoreSize fills keyStoreMiB.
MapgenSettings ReadMapgenSettings(const ConfiguredProgram& config) {
    MapgenSettings settings;
    ReadText(config, "KeyStore", settings.keyStore);
    ReadText(config, "KeyDatabase", settings.keyDatabase);
    ReadText(config, "PostgresConnection", settings.postgresConnection);
    ReadText(config, "BackgroundFile", settings.backgroundFile);
    ReadText(config, "RoadFile", settings.roadFile);
    ReadText(config, "FontFile", settings.fontFile);
    ReadText(config, "MapGenPath", settings.mapGenPath);
    ReadNumber(config, "OriginIcon", settings.originIcon);
    ReadNumber(config, "DestinationIcon", settings.destinationIcon);
    ReadNumber(config, "MaxWidth", settings.maxWidth);
    ReadNumber(config, "MaxHeight", settings.maxHeight);
    ReadNumber(config, "MaxShapePoints", settings.maxShapePoints);
    ReadNumber(config, "MaxMapPOIs", settings.maxMapPois);
    ReadNumber(config, "MaxDrawing", settings.maxDrawing);
    ReadNumber(config, "DrawWait", settings.drawWaitSeconds);
    ReadText(config, "DrawLockFolder", settings.drawLockFolder);
    ReadNumber(config, "KeyLifetime", settings.keyLifetimeDays);
    ReadNumber(config, "KeyMinLifetime", settings.keyMinLifetimeHours);
    ReadNumber(config, "KeyStoreSize", settings.keyStoreMiB);
    return settings;
}

}  // namespace hodomex

#include "driver/trip_application.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/page_name.h"
#include "base/html_escape.h"
#include "base/poi_place_field.h"
#include "maps/client_id.h"
#include "template/include_name.h"
#include "trip/end_checks.h"
#include "trip/end_poi_search.h"
#include "trip/nolink_url.h"
#include "trip/poi_form_fields.h"
#include "trip/poi_request.h"
#include "trip/poi_variables.h"
#include "trip/route_options.h"
#include "trip/route_poi_search.h"
#include "trip/share_query.h"
#include "trip/static_name_index.h"
#include "trip/stop_fields.h"
#include "trip/route_download.h"
#include "trip/route_planner.h"
#include "trip/trip_conditions.h"
#include "trip/trip_map_variables.h"
#include "trip/trip_time_text.h"
#include "trip/unnamed_places.h"

namespace hodomex {

namespace {

// True for whatever stat can reach, a directory included; a stat that fails for any reason counts
// as no file.
bool FileExists(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0;
}

// The fields that say an end was given at all.
constexpr const char* kOriginFields[] = {"ADDR_ORIGIN", "CITY_ORIGIN", "STATE_ORIGIN", "OSAL", "OPL",
                                         "OLL",         "OCAL",        "ZO",           "OCC"};
// Same pattern as the origin's list. The category fields OPC and DPC are in neither, so a category
// alone leaves its end absent and Run does not plan the trip.
constexpr const char* kDestinationFields[] = {"ADDR_DESTINATION", "CITY_DESTINATION", "STATE_DESTINATION",
                                              "DSAL",             "DPL",              "DLL",
                                              "DCAL",             "ZD",               "DCC"};

// N is deduced from the array, so a field added to either list is checked without touching a
// count.
template <size_t N>
bool AnyPresent(const FormFields& fields, const char* const (&names)[N]) {
    for (const char* name : names) {
        if (fields.HasField(name)) return true;
    }
    return false;
}

// Located when the place already carries a valid position, otherwise its address has to be
// geocoded. A place at latitude 95, for example, falls back to geocoding.
void SetKindFromPosition(LocationInput& end) {
    end.inputKind = end.place.HasValidPosition() ? kInputLocated : kInputGeocode;
}

}  // namespace

// The loops the application answers; a bound loop's handle is its place + 1.
constexpr std::array<std::string_view, 3> kLoopNames = {"trip_directions", kPoiDescriptorsLoop, kManeuverPoiLoop};
constexpr StaticNameIndex<kLoopNames.size()> kLoopIndex{kLoopNames};

// The POI items the application writes itself.
constexpr const char* kPoiItems[] = {"origin_poi_ambig_list", "dest_poi_ambig_list", "origin_poi_cat_list",
                                     "dest_poi_cat_list",     "origin_poi",          "dest_poi"};

struct TripApplication::Entries {
    Entries(const ResultPageSources& results, FormFieldSources items, MapVariableSources maps)
        : mapSources(std::move(maps)), resultVariables(results), outputItems(std::move(items)) {}
    // What the map variables read; before the variables that refer to it.
    MapVariableSources mapSources;
    ResultVariables resultVariables;
    TripOutputItems outputItems;
    // The next round of each loop, in the places of kLoopNames.
    std::array<std::function<bool()>, kLoopNames.size()> loops;
    // The steps the maneuver POI loop takes, made once rather than on each
    // of its rounds.
    PoiLoops::ManeuverPoiStep firstManeuverPoi;
    PoiLoops::ManeuverPoiStep nextManeuverPoi;
};

TripApplication::TripApplication() {
    // Defaults go in before any request is read, so that ReadRouteOptions later works on a trek
    // that is already filled in.
    SetRouteOptionDefaults(trip_.trek);
    configFileName_ = FileExists("kxhodomex.ini") ? "kxhodomex.ini" : "hodomex.ini";
}

TripApplication::Entries& TripApplication::PageEntries() {
    if (entries_) return *entries_;
    entries_ = std::make_unique<Entries>(
        ResultPageSources{trip_, origin_, destination_, fields_, flags_, directions_,
                          {bestFitWidth_, bestFitHeight_, placeWidth_, placeHeight_}},
        FormFieldSources{*this, TripContext{trip_, origin_, destination_, flags_, fields_, config_, errorText_, 0},
                         dictionary_,
                         [this](int end) { return EndAnswers{IsEndAmbiguous(end), EndNeedsInput(end)}; }},
        MapVariableSources{maps_, trip_});
    ResultVariables& resultVariables = entries_->resultVariables;
    // The maps and points-of-interest layers' variables take their places
    // among the result variables, which GetVariable asks directly (the
    // parser's table would only copy their names and forward to them).
    ForEachMapVariable(entries_->mapSources, [&resultVariables](const char* name, VariableTable::Handler handler) {
        resultVariables.Provide(name, std::move(handler));
    });
    for (auto& [name, handler] : PoiVariableHandlers(poiLoops_, trip_)) resultVariables.Provide(name, std::move(handler));
    // The trip time in the page's own words, from its dictionary.
    resultVariables.Provide("$GEO_TOTAL_TRIP_TIME_WORDS", [this](const String&, TemplateValue& value) {
        value.SetText(trip_.totalTimeText == kNoTripTimeText
                          ? String(kNoTripTimeText)
                          : FormatTripTime(trip_.totalTime, DictionaryTripTimeWords(dictionary_)));
    });

    TripOutputItems& outputItems = entries_->outputItems;
    for (const char* item : kPoiItems) outputItems.Provide(item, [this, item] { WritePoiItem(item); });

    // The hidden fields of the maps' click-through links.
    using LinkOf = CKXMapGenRequest* (TripMaps::*)() const;
    for (const auto& [item, link] : {std::pair<const char*, LinkOf>{"hidden_overview_map", &TripMaps::OverviewLink},
                                     std::pair<const char*, LinkOf>{"hidden_origin_map", &TripMaps::OriginLink},
                                     std::pair<const char*, LinkOf>{"hidden_dest_map", &TripMaps::DestinationLink}}) {
        outputItems.Provide(item, [this, link = link] {
            const String field = maps_.ClickThroughField((maps_.*link)());
            if (!field.IsEmpty()) OutputLine(field.str());
        });
    }

    // The directions list each POI once, under its nearest maneuver; the
    // maneuver maps draw every POI of their area.
    entries_->firstManeuverPoi = [this](int maneuver) { return trip_.maneuverPOIs.First(maneuver); };
    entries_->nextManeuverPoi = [this](int maneuver) { return trip_.maneuverPOIs.Next(maneuver); };
    entries_->loops = {
        [this] { return directions_.Next(trip_); },
        [this] { return poiLoops_.NextDescriptor(trip_.poiCategories.get()); },
        [this] {
            return poiLoops_.NextManeuverPoi(directions_.CurrentNumber(), entries_->firstManeuverPoi,
                                             entries_->nextManeuverPoi);
        },
    };
    return *entries_;
}

ResultVariables& TripApplication::ResultPage() { return PageEntries().resultVariables; }
TripOutputItems& TripApplication::OutputItems() { return PageEntries().outputItems; }

// Shared by the registered handlers and by WritePoiItemWithoutEntries, which keeps the text the
// same on both paths. No text at all means no line is written.
void TripApplication::WritePoiItem(const char* item) {
    if (std::optional<String> text = WritePoiFormField(item, TripView(), dictionary_)) OutputLine(text->str());
}

// Before the entries exist, the answers they would give are known without
// them for the names the entry form asks: the base's variables (no result
// variable has a base variable's name), the reserved tag names the parser
// asks about (none is a result variable), the link-back query and the POI
// items. Once anything has made the entries, they answer as always.
std::optional<int> TripApplication::VariableWithoutEntries(const String& name, TemplateValue& value) {
    if (name == "$GEO_NOLINK_URL") {
        value.SetText(noLinkQuery_.Query());
        return 1;
    }
    // Only an answer of 1 is taken from the base; anything else goes on to the checks below.
    if (CgiApplication::GetVariable(name, value) == 1) return 1;
    // A reserved tag name is answered with 0, not a variable, so that asking about it does not
    // build the tables.
    if (IsReservedTagName(name)) return 0;
    return std::nullopt;
}

// Passes on the spelling from kPoiItems, not the caller's. The result says that the name was one
// of these items, even when there was no text to write.
bool TripApplication::WritePoiItemWithoutEntries(const String& item) {
    for (const char* poiItem : kPoiItems) {
        if (item == poiItem) {
            WritePoiItem(poiItem);
            return true;
        }
    }
    return false;
}

// Defined here because Entries is complete only in this file, and the unique_ptr holding it needs
// the complete type to delete it.
TripApplication::~TripApplication() = default;

int TripApplication::GetVariable(const String& name, TemplateValue& value) {
    if (TripStopsPage::IsVariable(name)) {
        const TripStopsPage::StopMapOf stopMap = [this](int stop) -> const CKXMapRequest* {
            return maps_.StopMap(stop);
        };
        return stopPage_.Variable(name, TripView(), dictionary_, stopMap, value).value_or(false) ? 1 : 0;
    }
    if (!entries_) {
        if (std::optional<int> answer = VariableWithoutEntries(name, value)) return *answer;
        PageEntries();
    }
    // The entries exist from here on: asked directly, not through PageEntries.
    if (entries_->resultVariables.Resolve(name, value)) return 1;
    if (const VariableTable::Handler* handler = VariableHandlers().Find(name)) {
        (*handler)(name, value);
        return 1;
    }
    return CgiApplication::GetVariable(name, value);
}

namespace {

// A bound name: a result variable's place + 1, or kBaseVariables + the base
// variable it is (the parser's table is asked before the base by name, as
// GetVariable does).
constexpr uint32_t kBaseVariables = 1U << 16;

VariableHandle ResultHandle(size_t place) { return static_cast<VariableHandle>(place + 1); }
VariableHandle BaseHandle(CgiVariable variable) {
    return static_cast<VariableHandle>(kBaseVariables + static_cast<uint32_t>(variable));
}

}  // namespace

// Before the entries exist the names are asked by name (see GetVariable);
// the result variables' places are fixed once they exist, and the base
// variables are told apart by their names alone.
VariableHandle TripApplication::BindVariable(const String& name) {
    if (!entries_ || TripStopsPage::IsVariable(name)) return VariableHandle::kByName;
    if (const std::optional<size_t> place = entries_->resultVariables.PlaceOf(name)) return ResultHandle(*place);
    return BaseHandle(ClassifyCgiVariable(name));
}

int TripApplication::GetBoundVariable(VariableHandle handle, const String& name, TemplateValue& value) {
    const auto bound = static_cast<uint32_t>(handle);
    if (bound < kBaseVariables) {
        entries_->resultVariables.ResolveAt(bound - 1, name, value);
        return 1;
    }
    if (const VariableTable::Handler* handler = VariableHandlers().Find(name)) {
        (*handler)(name, value);
        return 1;
    }
    // Most names that are not result variables are tag names, which no one answers.
    const auto variable = static_cast<CgiVariable>(bound - kBaseVariables);
    return variable == CgiVariable::kNone ? 0 : GetBaseVariable(variable, name, value);
}

int TripApplication::GetCheckedState(const String& name, const String& value) {
    if (IsRouteControl(name)) return IsRouteControlChecked(name, value, trip_.trek) ? 1 : 0;
    return CgiApplication::GetCheckedState(name, value);
}

int TripApplication::EvaluateCondition(const String& key) {
    // The site's own key: the trip has a share link (its query fits).
    if (EqualsIgnoreCase(key.str(), "share_link")) {
        return ShareQuery(fields_, origin_, destination_, trip_.stops, flags_.displayMode).IsEmpty() ? 0 : 1;
    }
    if (std::optional<bool> answer = stopPage_.Condition(key, TripView())) return *answer ? 1 : 0;
    if (std::optional<bool> answer = EvaluateTripCondition(key, TripView(), descriptorChecked_)) {
        return *answer ? 1 : 0;
    }
    return CgiApplication::EvaluateCondition(key);
}

namespace {

// The display-mode keys, which the directions ask on every maneuver: a
// bound key is one of them (its handle its place + 1), tested as
// EvaluateTripCondition tests them, first and by the same comparison.
constexpr const char* kDisplayModeKeys[] = {"text_results", "overview_results", "turn_results"};

}  // namespace

ConditionHandle TripApplication::BindCondition(const String& key) {
    for (size_t mode = 0; mode < std::size(kDisplayModeKeys); ++mode) {
        if (key == kDisplayModeKeys[mode]) return static_cast<ConditionHandle>(mode + 1);
    }
    return ConditionHandle::kByName;
}

int TripApplication::EvaluateBoundCondition(ConditionHandle handle, const String&) {
    return flags_.displayMode == static_cast<int32_t>(handle) - 1 ? 1 : 0;
}

// A loop's round makes the entries if need be, whatever the loop.
int TripApplication::NextLoopItem(const String& loopName) {
    if (TripStopsPage::IsLoop(loopName)) {
        return stopPage_.NextLoop(loopName, TripView(), directions_).value_or(false) ? 1 : 0;
    }
    Entries& entries = PageEntries();
    if (const std::optional<size_t> place = kLoopIndex.Find(loopName.str())) return entries.loops[*place]() ? 1 : 0;
    return CgiApplication::NextLoopItem(loopName);
}

// A listed loop is bound to its place among the loops (+ 1), any other is
// asked by name; binding makes the entries, which keep the loops for good.
LoopHandle TripApplication::BindLoop(const String& loopName) {
    if (TripStopsPage::IsLoop(loopName)) return LoopHandle::kByName;
    PageEntries();
    if (const std::optional<size_t> place = kLoopIndex.Find(loopName.str())) return static_cast<LoopHandle>(*place + 1);
    return LoopHandle::kByName;
}

int TripApplication::NextBoundLoopItem(LoopHandle handle, const String&) {
    return entries_->loops[static_cast<size_t>(handle) - 1]() ? 1 : 0;
}

int TripApplication::WriteOutput(const String& itemName) {
    if (std::optional<String> text = stopPage_.Item(itemName, TripView())) {
        if (!text->IsEmpty()) OutputLine(text->str());
        return 1;
    }
    if (!entries_ && WritePoiItemWithoutEntries(itemName)) return 1;
    if (std::optional<bool> written = OutputItems().Write(itemName)) return *written ? 1 : 0;
    return CgiApplication::WriteOutput(itemName);
}

int TripApplication::LocateInclude(const String& name, String& path) {
    return LocateIncludeIn(paths_.HTMLPath(), name, path);
}

String TripApplication::GetVersionText() { return String("Hodomex ") + "4.6"; }

int TripApplication::InitFromConfig() {
    const int result = CgiApplication::InitFromConfig();
    maps_.Configure(MapSettings());
    // Whatever the base answered: the POI routing set-up and the searches
    // around the ends run here, before the dictionary and the trip.
    ReadRoutePOICategories();
    InitPoiRoutingClient();
    if (origin_.poiSearch) SearchPOIsNearOrigin();
    if (destination_.poiSearch) SearchPOIsNearDestination();
    TripContext trip = TripView();
    for (int point = kFirstStopPoint; point < trip.PointCount(); ++point) {
        if (trip.End(point).poiSearch) SearchPOIsNearEnd(trip, point);
    }
    return result;
}

// The steps of the route's planning in order, each of this application's own
// operations called as such, so that a layer above may replace one.
int TripApplication::PlanTrip() {
    ResetRoute();
    if (!ReadyToRoute(TripView())) return 0;
    if (!ApplyRouteServerOptions()) {
        // The route server's settings are missing (each is logged): the
        // service cannot be asked.
        flags_.routeExchangeFailed = 1;
        return 0;
    }
    const int routed = RouteTrip(TripView());
    if (flags_.routeSucceeded) {
        CollectManeuvers();
        SetTripTotals(trip_);
    }
    return routed;
}

bool TripApplication::IsEndAmbiguous(int end) { return hodomex::IsEndAmbiguous(TripView(), end); }

bool TripApplication::EndNeedsInput(int end) { return hodomex::EndNeedsInput(TripView(), end); }

void TripApplication::ResetRoute() { ResetTripRoute(TripView()); }

// Empty hook for derived classes. Run calls it first, before the category set exists and before
// the request or the configuration is read.
void TripApplication::BeginRun() {}

bool TripApplication::ApplyRouteServerOptions() { return hodomex::ApplyRouteServerOptions(TripView()); }

void TripApplication::ReadRequestParameters() {
    CgiApplication::ReadRequestParameters();
    ReadRouteOptions();

    String value;
    if (fields_.GetField("quest_mode", value)) {
        if (value == "trip") {
            flags_.cityToCity = 1;
            flags_.doorToDoor = 0;
        } else {
            flags_.cityToCity = 0;
        }
    }
    flags_.displayMode = 1;
    if (fields_.GetField("results_display_mode", value)) {
        if (value == "TEXT") flags_.displayMode = 0;
        else if (value == "TURNS") flags_.displayMode = 2;
    }

    ReadEndTripFields(origin_, "OPC", "OPL", "ADDR_ORIGIN", "OSAL", "ZO", "OCC");
    ReadEndTripFields(destination_, "DPC", "DPL", "ADDR_DESTINATION", "DSAL", "ZD", "DCC");
    trip_.stops = ReadStops(fields_);
    if (flags_.cityToCity) return;

    ReadChosenPoi(origin_, "OPL");
    ReadChosenPoi(destination_, "DPL");

    flags_.mapStyle = 2;
    if (fields_.GetField("style", value)) {
        const int style = value.ToInt();
        flags_.mapStyle = (style == 0 || style == 1) ? style : 2;
    }

    ReadGivenPosition(origin_, "OLL");
    ReadGivenPosition(destination_, "DLL");

    // The destination is checked first so that the origin's message wins.
    // An OPL (DPL) supplies the end only when it was read as the chosen POI.
    if (!fields_.HasField("DSAL") && !fields_.HasField("ADDR_DESTINATION") && !fields_.HasField("ZD") &&
        !destination_.poiChosen) {
        errorText_ = "Could not get address destination from URL";
    }
    if (!fields_.HasField("OSAL") && !fields_.HasField("ADDR_ORIGIN") && !fields_.HasField("ZO") &&
        !origin_.poiChosen) {
        errorText_ = "Could not get address origin from URL";
    }
}

void TripApplication::ReadEndTripFields(LocationInput& end, const char* poiCategoryField, const char* poiPlaceField,
                                        const char* addressField, const char* serializedAddressField,
                                        const char* postalField, const char* countryField) {
    String value;
    if (fields_.GetField(poiCategoryField, value)) {
        if (!(value == "null")) {
            end.poiCategory = value;
            // A search is wanted only when no POI of the category has been picked yet.
            // InitFromConfig acts on this flag.
            if (!fields_.HasField(poiPlaceField)) end.poiSearch = 1;
        } else if (fields_.HasField(addressField)) {
            end.inputKind = kInputGeocode;
        }
    }
    // A serialized address takes precedence: when it is present, the typed address field is not
    // read.
    if (fields_.GetField(serializedAddressField, value)) {
        ReadOptionValue(value, end.place);
        SetKindFromPosition(end);
    } else if (ReadUpper(addressField, end.place.address1)) {
        end.inputKind = kInputGeocode;
    }
    // Comes after the address, so a postal code turns the kind back to geocoding even if the
    // serialized address had a valid position.
    if (fields_.GetField(postalField, value)) {
        end.place.postalCode = value;
        end.inputKind = kInputGeocode;
    }
    if (fields_.GetField(countryField, value)) end.place.country = value;
}

// A category of "null" stands for none, and the place field is then ignored.
void TripApplication::ReadChosenPoi(LocationInput& end, const char* poiPlaceField) {
    String value;
    if (!fields_.GetField(poiPlaceField, value) || end.poiCategory == "null") return;
    ReadPoiPlaceField(value, end.place);
    end.poiName = end.place.name;
    end.poiChosen = 1;
    end.positionGiven = 1;
    SetKindFromPosition(end);
}

void TripApplication::ReadGivenPosition(LocationInput& end, const char* positionField) {
    String value;
    if (!fields_.GetField(positionField, value)) return;
    // For 423584,-710598 the comma is at 6, which gives 42.3584 and -71.0598 degrees. Without a
    // comma the whole value is the latitude and the longitude is 0.
    const int comma = value.Find(",");
    const double latitude = value.Left(comma == String::npos ? value.Length() : comma).ToDouble();
    const double longitude = comma == String::npos ? 0.0 : value.Mid(comma + 1).ToDouble();
    end.place.position = LatLng(latitude * 0.0001, longitude * 0.0001);
    end.positionGiven = 1;
    end.inputKind = kInputLocated;
}

void TripApplication::ReadRouteOptions() { hodomex::ReadRouteOptions(fields_, trip_.trek); }

// The points-of-interest steps: the POI routing set-up and the searches
// around the ends (InitFromConfig), the category set and the request's
// choices (Run).

void TripApplication::ReadRoutePOICategories() { trip_.routePoiCategories = hodomex::ReadRoutePOICategories(config_); }

// The client serves only the searches around the ends, so a request without
// one neither reads its settings nor logs their absence.
void TripApplication::InitPoiRoutingClient() {
    bool anyStopSearch = false;
    for (const auto& stop : trip_.stops) anyStopSearch = anyStopSearch || stop->input.poiSearch;
    if (origin_.poiSearch || destination_.poiSearch || anyStopSearch) trip_.poiRouting->InitFromConfig(config_);
}

bool TripApplication::SearchPOIsNearOrigin() { return hodomex::SearchPOIsNearOrigin(TripView()); }

bool TripApplication::SearchPOIsNearDestination() { return hodomex::SearchPOIsNearDestination(TripView()); }

bool TripApplication::CreatePoiCategorySet() {
    // Plain new would throw when memory runs out; this form yields null, which Run turns into its
    // own message.
    trip_.poiCategories.reset(new (std::nothrow) PoiCategorySet());
    return trip_.poiCategories != nullptr;
}

void TripApplication::LoadDictionary(const String& fileName) {
    dictionary_.Load(fileName.c_str());
    // The places found around the ends before the dictionary was there.
    for (TripEndState& end : trip_.ends) NameUnnamedPlaces(end.pois, dictionary_);
    for (auto& stop : trip_.stops) NameUnnamedPlaces(stop->state.pois, dictionary_);
}

void TripApplication::LoadPoiChoices() {
    // Needs the set made by CreatePoiCategorySet, since the pointer is not checked here. The
    // categories are loaded before the request's choices are read into the trip.
    trip_.poiCategories->LoadPOICategories(config_);
    ReadPOIRequest(fields_, trip_);
}

TripMapSettings TripApplication::MapSettings() {
    TripMapSettings settings;
    settings.bestFitWidth = bestFitWidth_;
    settings.bestFitHeight = bestFitHeight_;
    settings.placeWidth = placeWidth_;
    settings.placeHeight = placeHeight_;
    settings.originIcon = originIcon_;
    settings.destinationIcon = destinationIcon_;
    settings.clientId = ReadClientId(config_);
    return settings;
}

Place* TripApplication::FirstManeuverMapPOI(int maneuver) {
    CKXMapGenRequest* map = maps_.ManeuverMap(maneuver);
    return map ? map->FirstPOI() : nullptr;
}

Place* TripApplication::NextManeuverMapPOI(int maneuver) {
    CKXMapGenRequest* map = maps_.ManeuverMap(maneuver);
    return map ? map->NextPOI() : nullptr;
}

// The POIs along the route come in route order, numbered from 1.
void TripApplication::CompleteTrip() {
    FindAndNumberRoutePOIs(trip_, config_);
    NameUnnamedPlaces(trip_.routePOIs, dictionary_);
    maps_.SetRoutePOIs(RoutePoiPointers(trip_));
    maps_.SetDisplayTypes(SelectedMapDisplayTypes(trip_));
    maps_.BuildAll(trip_, flags_);
    maps_.GenerateMaps(true);
}

void TripApplication::WritePageHeader(String& buffer) {
    const String& mime = paths_.MimeType();
    // A MIME type of "null" asks for no header at all, while an empty one falls back to text/html.
    if (mime == "null") return;
    buffer += "Content-type: ";
    buffer += mime.IsEmpty() ? String("text/html") : mime;
    buffer += "\n\n";
}

void TripApplication::Run() {
    String buffer;  // the driver's own messages, written after the page
    BeginRun();

    if (!CreatePoiCategorySet()) {
        buffer = "Content-type: text/html\n\nInit failed: Out of memory.\n";
        OutputLine(buffer.c_str());
        return;
    }
    ReadRequestParameters();
    if (InitFromConfig() != 1) {
        buffer = "Content-type: text/html\n\nInit failed: " + errorText_ + "\n";
        OutputLine(buffer.c_str());
        return;
    }
    LoadDictionary(JoinPath(paths_.HTMLPath(), "kxhodomex.dct"));
    LoadPoiChoices();

    // GetField empties its output when the field is absent, so the
    // defaults are given afterwards.
    String linkType;
    if (!fields_.GetField("linktype", linkType)) linkType = "route";
    String link;
    if (!fields_.GetField("link", link)) link = "hodomex";

    if (linkType == "route") {
        origin_.fieldsAbsent = AnyPresent(fields_, kOriginFields) ? 0 : 1;
        destination_.fieldsAbsent = AnyPresent(fields_, kDestinationFields) ? 0 : 1;
        if (!origin_.fieldsAbsent && !destination_.fieldsAbsent) {
            if (beforePlanning_) beforePlanning_();
            if (PlanTrip()) {
                // A download needs the route alone: no maps, no POIs, no page.
                if (const DownloadFormat format = RequestedDownload(fields_); format != DownloadFormat::kNone) {
                    EmitRaw(RouteDownload(format, GatherRouteExport(trip_, origin_, destination_)));
                    return;
                }
                CompleteTrip();
            }
        }
    }

    String file;
    if (IsSafePageName(link)) FindTemplate(paths_.HTMLPath(), link, file);
    if (file.IsEmpty() || !Parse(file, paths_.MimeType())) {
        WritePageHeader(buffer);
        buffer += "<B>Unable to open template for: " + EscapeHtml(link) + "</B>\n";
    }
    OutputLine(buffer.c_str());
}

}  // namespace hodomex

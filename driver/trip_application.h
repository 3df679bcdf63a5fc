// TripApplication: the trip dialogue on top of CgiApplication. Run takes a
// request one way: it reads the fields (ReadRequestParameters), the
// configuration (InitFromConfig) and the dictionary; when the request asks
// for a route it plans the trip (PlanTrip, whose steps are this class's own
// operations), then finds the POIs along the route and lays out and fetches
// every map (TripMaps::BuildAll, GenerateMaps); last it expands the page,
// whose hooks read what those steps left. No step calls back into an
// earlier one.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "driver/cgi_application.h"
#include "trip/directions_loop.h"
#include "trip/nolink_url.h"
#include "trip/output_items.h"
#include "trip/poi_loops.h"
#include "trip/result_variables.h"
#include "trip/trip_stops_page.h"
#include "trip/trip_conditions.h"
#include "trip/trip_maps.h"

namespace hodomex {

class TripApplication : public CgiApplication {
public:
    // Picks "kxhodomex.ini" when it exists in the working directory, else
    // "hodomex.ini"; nothing is read before Run.
    TripApplication();
    ~TripApplication() override;

    // Parser hooks. A name is bound to its result variable's place, or else
    // to the base variable it is; a class below cannot change what a name
    // answers, so that the bound and the named question always agree.
    int GetVariable(const String& name, TemplateValue& value) final;
    VariableHandle BindVariable(const String& name) final;
    int GetBoundVariable(VariableHandle handle, const String& name, TemplateValue& value) final;
    int GetCheckedState(const String& name, const String& value) override;
    // Loops and conditions are bound as names are, and final for the same reason.
    int EvaluateCondition(const String& key) final;
    ConditionHandle BindCondition(const String& key) final;
    int EvaluateBoundCondition(ConditionHandle handle, const String& key) final;
    int NextLoopItem(const String& loopName) final;
    LoopHandle BindLoop(const String& loopName) final;
    int NextBoundLoopItem(LoopHandle handle, const String& loopName) final;
    int WriteOutput(const String& itemName) override;
    int LocateInclude(const String& name, String& path) override;
    String GetVersionText() override;

    // First-group overrides.
    int InitFromConfig() override;
    int PlanTrip() override;
    bool IsEndAmbiguous(int end) override;
    bool EndNeedsInput(int end) override;
    void ReadRequestParameters() override;
    void ResetRoute() override;
    Place* FirstManeuverMapPOI(int maneuver) override;
    Place* NextManeuverMapPOI(int maneuver) override;

    // Second group.
    virtual void BeginRun();
    virtual bool ApplyRouteServerOptions();

    // Serves the whole request and writes the response.
    void Run();
    // Run calls `step` once it knows the request plans a trip, just before
    // planning it; nothing by default. The CGI's entry point maps the trip's
    // memory ahead there (memory_warmup.h).
    void SetBeforePlanning(std::function<void()> step) { beforePlanning_ = std::move(step); }

    const String& ConfigFileName() const { return configFileName_; }
    // The request's maps, with the sizes InitFromConfig read.
    const TripMaps& Maps() const { return maps_; }

    // The result page's variables and output items, made on first use. The
    // maps and points-of-interest layers fill the entries they own with
    // Provide.
    ResultVariables& ResultPage();
    TripOutputItems& OutputItems();
    // Whether the entries have been made (the entry form needs none).
    bool HasPageEntries() const { return entries_ != nullptr; }
    const DirectionsLoop& Directions() const { return directions_; }

private:
    struct Entries;
    Entries& PageEntries();
    // The POI lists, category lists and chosen POIs of the ends.
    void WritePoiItem(const char* item);
    // The answers of a hook that the entry form asks before anything has made
    // the entries; nullopt when only the entries can answer.
    std::optional<int> VariableWithoutEntries(const String& name, TemplateValue& value);
    bool WritePoiItemWithoutEntries(const String& item);

    // Steps of ReadRequestParameters and InitFromConfig that the route and
    // points-of-interest layers fill.
    void ReadRouteOptions();
    void ReadRoutePOICategories();
    void InitPoiRoutingClient();
    bool SearchPOIsNearOrigin();
    bool SearchPOIsNearDestination();

    // Steps of Run that the trip's later layers fill.
    bool CreatePoiCategorySet();
    void LoadDictionary(const String& fileName);
    void LoadPoiChoices();
    // The maps' settings from the configuration InitFromConfig read.
    TripMapSettings MapSettings();
    // After a planned trip: the POIs along the route, the maps and their URLs.
    void CompleteTrip();
    // Run's own messages, written after the page.
    void WritePageHeader(String& buffer);

    void ReadEndTripFields(LocationInput& end, const char* poiCategoryField, const char* poiPlaceField,
                           const char* addressField, const char* serializedAddressField,
                           const char* postalField, const char* countryField);
    void ReadChosenPoi(LocationInput& end, const char* poiPlaceField);
    void ReadGivenPosition(LocationInput& end, const char* positionField);

    TripMaps maps_{config_, {}};
    PoiLoops poiLoops_;
    DirectionsLoop directions_;
    // The stops' and legs' names of the pages (made before the entries: the
    // entry form asks them).
    TripStopsPage stopPage_;
    // The "isCurrentPOIDescChecked" condition's answer, made once rather
    // than for each of the page's conditions.
    PoiDescriptorCheck descriptorChecked_{[this] { return poiLoops_.IsCurrentDescriptorChecked(); }};
    // $GEO_NOLINK_URL asked before the entries exist.
    NoLinkQueryCache noLinkQuery_{fields_};
    // Building the result page's hundred-odd entries costs more than the
    // whole entry form, which uses none of them: they are made when a hook
    // first needs one (declared last, so they go before what they refer to).
    std::unique_ptr<Entries> entries_;
    std::function<void()> beforePlanning_;
};

}  // namespace hodomex

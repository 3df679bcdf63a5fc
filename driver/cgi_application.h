// CgiApplication: the application base. It reads the CGI request and the
// configuration, keeps the request's state, and answers the parser's hooks
// for the values every page has. TripApplication adds the trip on top.
#pragma once

#include <memory>

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/request_flags.h"
#include "base/text_string.h"
#include "services/message_dictionary.h"
#include "template/cgi_variables.h"
#include "template/czl_parser.h"
#include "template/page_paths.h"
#include "trip/trip_context.h"
#include "trip/trip_state.h"

namespace hodomex {

// The most of a POST body that is read. The entry form with every field
// filled to its length, its eight stops on the way among them, takes some
// 4,200 characters.
inline constexpr int kMaxPostBody = 4999;

// The index of an end of the trip in the end operations.
enum EndIndex : int { kOrigin = 0, kDestination = 1 };

class CgiApplication : public CZLParser {
public:
    CgiApplication();
    ~CgiApplication() override;

    // Parser hooks.
    int GetVariable(const String& name, TemplateValue& value) override;
    int EvaluateCondition(const String& key) override;
    int WriteOutput(const String& itemName) override;

    // Application operations, first group.
    virtual int InitFromConfig();
    virtual int PlanTrip();
    virtual int CollectManeuvers();
    // The page's maneuver iteration; null at the end.
    virtual const CZLManeuver* FirstManeuver();
    virtual const CZLManeuver* NextManeuver();
    // The POIs of maneuver `maneuver`'s map; null for an index outside the
    // maneuver maps or a maneuver without a map.
    virtual Place* FirstManeuverMapPOI(int maneuver);
    virtual Place* NextManeuverMapPOI(int maneuver);
    virtual bool IsAnyEndAmbiguous();
    virtual bool IsEndAmbiguous(int end);
    virtual bool EndNeedsInput(int end);
    virtual bool NextCandidate(String& text, int end);
    virtual void ReadRequestParameters();
    virtual String ReadCgiInput();
    virtual bool IsEndCityAmbiguous(int end);
    virtual String GetEnvironmentValue(const String& name);
    virtual void ResetRoute();

    // Request state, readable by the trip classes and by tests.
    const FormFields& Fields() const { return fields_; }
    const LocationInput& Origin() const { return origin_; }
    const LocationInput& Destination() const { return destination_; }
    const RequestFlags& Flags() const { return flags_; }
    const String& ErrorText() const { return errorText_; }
    const MessageDictionary& Messages() const { return dictionary_; }
    const TripState& Trip() const { return trip_; }
    ConfiguredProgram& Config() { return config_; }
    PagePaths& Paths() { return paths_; }

protected:
    // What GetVariable answers for a name of the kind given (ClassifyCgiVariable of it).
    int GetBaseVariable(CgiVariable variable, const String& name, TemplateValue& value);

    bool ReadOriginParameters();
    bool ReadDestinationParameters();

    // Trimmed, upper-cased value of a field into `out` when present.
    bool ReadUpper(const char* field, String& out);

    // The request state the trip operations work on, one view for the
    // request (the page language's number looked up on first use).
    TripContext& TripView();

    String configFileName_;
    ConfiguredProgram config_;
    MessageDictionary dictionary_;
    FormFields fields_;
    PagePaths paths_;
    String errorText_;
    LocationInput origin_;
    LocationInput destination_;
    RequestFlags flags_;

    // The route request and answer, maneuvers, totals and per-end outcome.
    TripState trip_;

    int32_t bestFitWidth_ = 0;
    int32_t bestFitHeight_ = 0;
    int32_t placeWidth_ = 0;
    int32_t placeHeight_ = 0;
    int32_t originIcon_ = 0;
    int32_t destinationIcon_ = 0;

private:
    // Refers to the members above; its language number is 0 until TripView
    // looks it up (never 0 once known).
    TripContext view_{trip_, origin_, destination_, flags_, fields_, config_, errorText_};

    bool ReadEndParameters(LocationInput& end, const char* countyField, const char* serializedField,
                           const char* cityField, const char* stateField, const char* countryField,
                           const char* missingCity, const char* missingState);
};

}  // namespace hodomex

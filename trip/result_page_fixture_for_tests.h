// ResultPageFixture: the request state the result variables and form-field
// writers read, with a message dictionary whose message N is "mN", a page
// that captures its output, and helpers for route answers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/request_flags.h"
#include "services/message_dictionary.h"
#include "template/czl_parser.h"
#include "trip/trip_context.h"
#include "trip/trip_state.h"

namespace hodomex {

class ResultPageFixture : public ::testing::Test {
public:
    void SetUp() override {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("hodomex-messages-" + std::to_string(getpid()) + ".dct");
        {
            std::ofstream out(file);
            for (int i = 0; i < 60; ++i) out << i << ":m" << i << "\n\n";
        }
        messages.Load(file.string().c_str());
        std::filesystem::remove(file);
        page.CaptureOutput(&output);
    }

    TripContext Context() {
        return TripContext{trip, origin, destination, flags, fields, config, errorText, 0};
    }

    void Request(const char* query) { fields.ParseInput(query); }

    // Gives the trip an answer whose two locations have these statuses.
    TrekLocation& AddResultLocation(int32_t status) {
        trip.hasResult = true;
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(status);
        TrekLocation& added = *location;
        trip.trek.GetLocations().Append(std::move(location));
        return added;
    }

    static std::unique_ptr<Place> Candidate(const char* address, const char* city, const char* state,
                                            const char* postalCode = "", const char* country = "") {
        auto place = std::make_unique<Place>();
        place->address1 = address;
        place->city = city;
        place->state = state;
        place->postalCode = postalCode;
        place->country = country;
        return place;
    }

    TripState trip;
    LocationInput origin;
    LocationInput destination;
    RequestFlags flags;
    FormFields fields;
    ConfiguredProgram config;
    String errorText;
    MessageDictionary messages;
    CZLParser page;
    std::string output;
};

}  // namespace hodomex

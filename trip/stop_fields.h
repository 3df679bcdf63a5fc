// The request fields of the stops on the way (a site addition). Stop n
// (1 to kMaxStops) of a form is sent as
//   STOPn_ADDR   street address            STOPn_CITY  city
//   STOPn_STATE  state                     STOPn_ZIP   postal code
//   STOPn_CC     country                   STOPn_LL    position, "lat,lng"
//                                                      in 1/10,000 degree
//   STOPn_PC     POI category ("null": none; a category without STOPn_PL
//                asks for the POIs of it around the stop)
//   STOPn_PL     the chosen POI, in the comma form of OPL
//   STOPn_CAL    a city candidate chosen from a list (place option value)
//   STOPn_SAL    a street candidate chosen from a list (place option value)
//   STOPn_DROP   any value: the stop is removed (the forms' way to remove a
//                stop without script)
// A form's stop numbers need not be consecutive: the stops given (those
// with an address, city, postal code, position, chosen POI or chosen
// candidate) are taken in the order of their numbers, and every form the
// program writes numbers them again from 1 in trip order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/text_string.h"
#include "trip/trip_stops.h"

namespace hodomex {

// "STOP" + n + "_" + part, e.g. StopFieldName(2, "CITY") is "STOP2_CITY".
std::string StopFieldName(int number, const char* part);

// The stops the request gives, in order, at most kMaxStops.
std::vector<std::unique_ptr<TripStop>> ReadStops(const FormFields& fields);

// The stop as the next request reads it back under number `number`: its
// POI (category and comma form) when one was chosen, else its address,
// city, state, postal code, country and a position the request gave. Pairs
// of (field name, value); empty values are left out.
std::vector<std::pair<std::string, String>> StopCarriedFields(const LocationInput& stop, int number);

}  // namespace hodomex

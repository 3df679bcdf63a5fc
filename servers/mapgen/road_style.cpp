/*
 * Answers how roads look from fixed tables: style by class number, painting order, and the
 * thinning and loss of casings by band number.
 */
#include "servers/mapgen/road_style.h"

namespace hodomex {

namespace {

using routing::RoadClass;

// Indexed by RoadClass.
constexpr std::array<RoadStyle, routing::kRoadClassCount> kStyles = {{
    {{232, 146, 162}, 5.0, true, false},   // motorway
    {{249, 178, 156}, 4.5, true, false},   // trunk
    {{252, 214, 164}, 4.0, true, false},   // primary
    {{246, 250, 187}, 3.5, true, false},   // secondary
    {{255, 255, 255}, 3.0, true, false},   // tertiary
    {{255, 255, 255}, 2.5, true, false},   // unclassified
    {{255, 255, 255}, 2.5, true, false},   // residential
    {{237, 237, 237}, 2.0, true, false},   // living street
    {{255, 255, 255}, 1.5, true, false},   // service
    {{172, 131, 39}, 1.0, false, true},    // track
    {{221, 221, 232}, 1.5, true, false},   // pedestrian
    {{106, 126, 196}, 1.2, false, true},   // ferry
}};

// Later entries are painted over earlier ones, so this order differs from the numbering that
// indexes kStyles. A new class needs a place here: a list that is too short still compiles and is
// filled up with class number 0.
constexpr std::array<RoadClass, routing::kRoadClassCount> kOrder = {
    RoadClass::Ferry,        RoadClass::Track,    RoadClass::Pedestrian, RoadClass::Service,
    RoadClass::LivingStreet, RoadClass::Residential, RoadClass::Unclassified, RoadClass::Tertiary,
    RoadClass::Secondary,    RoadClass::Primary,  RoadClass::Trunk,      RoadClass::Motorway,
};

}  // namespace

const RoadStyle& StyleOf(RoadClass roadClass) { return kStyles[static_cast<size_t>(roadClass)]; }

const std::array<RoadClass, routing::kRoadClassCount>& RoadDrawingOrder() { return kOrder; }

// Multiplies the width in RoadStyle: a motorway of 5.0 pixels becomes 3.0 on band 3. Bands past
// the table keep the last factor, 0.5.
double RoadWidthFactor(size_t band) {
    constexpr double kFactors[] = {1.0, 0.8, 0.7, 0.6, 0.5};
    return band < std::size(kFactors) ? kFactors[band] : 0.5;
}

bool RoadsCased(size_t band) { return band < kFirstUncasedBand; }

}  // namespace hodomex

// CKXMapGenRequest: the map request of the trip pages, with the entry
// writers of the map-generation server's text format. Positions are written
// in number form (number_form.h); the fields of each entry:
//
//   KXMap:LAT,LNG,,,,,,,ZOOM,WIDTH,HEIGHT,QUALITY;
//       ZOOM is the zoom less one in the map request and the zoom itself in
//       the link request; QUALITY is LOW (0), MEDIUM (1) or empty.
//   KXPOI:LAT,LNG,,,,,,,NUMBER,ICON,NAME;
//       NUMBER only when numbering is on and the place has one (> 0); ICON
//       the override when above 0, else the place's own; every ',' of NAME
//       written as "\,". Icon places are written the same way, no override.
//   KXPOI:LAT,LNG,,,,,,,0,ICON,;
//       the link request's form: no name, number or override.
//   KXIconTitles:TRUE;KXErrorType:TEXT;
//       only when icon titles are on.
//   KXShapePoints:RELATIVE,LAT0,LNG0,DLAT1,DLNG1,...;
//       the first point in number form, then for every step-th point the
//       differences of its number form from the point written before it.
//       Step 0 thins: points / 200, at least 1. No points, no entry.
//   KXClientID:ID
//
// Example: a map of zoom 7 at 40.5, -75.25, 400 x 300, with one POI, two
// icons and three shape points is, as one line:
//   KXMap:405000,-752500,,,,,,,6,400,300,;
//   KXPOI:402500,-755000,,,,,,,1,30,Joe's Diner\, Main St;
//   KXPOI:405000,-752500,,,,,,,,1,Home;KXPOI:410000,-740000,,,,,,,,2,Office;
//   KXIconTitles:TRUE;KXErrorType:TEXT;
//   KXShapePoints:RELATIVE,405000,-752500,2500,2500,2500,10000;KXClientID:12345
#pragma once

#include "maps/map_request.h"

namespace hodomex {

class CKXMapGenRequest : public CKXMapRequest {
public:
    using CKXMapRequest::CKXMapRequest;

    void WriteClientId(int32_t clientId, String& text) const override;
    void WriteMapEntry(const LatLng& centre, int32_t width, int32_t height, int32_t zoomField, int32_t quality,
                       String& text) const override;
    void WritePOIEntries(const std::vector<const Place*>& places, String& text,
                         int32_t iconOverride) const override;
    void WriteOptions(String& text) const override;
    void WriteLinkPOIEntries(const std::vector<const Place*>& places, String& text) const override;
    void WriteShapePoints(const std::vector<LatLng>& points, String& text, int step) const override;

    // The key text with the client id entry when it has none, scrambled and
    // URL-encoded behind "MAPGENPATH?KXMapGenRequest=".
    void MakeMapUrl(String& text) const override;

    // Map markers carry the numbers the page lists; the trip switches this
    // off for maps at or below its POINumberZoomThreshold.
    bool numberPOIs = true;
};

}  // namespace hodomex

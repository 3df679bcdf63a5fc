// CKXMapRequest: one map of a result page, as the map-generation server is
// asked to draw it. The request composes two texts from its fields:
//
//   the map request   KXMap entry, POI entries of the POI list and of the
//                     icon list, options, shape entry, extra text, client id
//   the link request  KXMap entry (zoom not lowered), link POI entries or the
//                     link POI text, shape entry with every point, extra text
//
// Every entry is a keyword ending in ':', comma-separated fields and ';';
// the client id entry comes last and has no ';'. The entries themselves are
// written by the virtual writers, which CKXMapGenRequest implements; the
// byte layout of each is documented there.
//
// Every request registers itself in the process-wide registry of live map
// requests (map_request_registry.h) for its lifetime.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/lat_lng.h"
#include "base/place.h"
#include "base/text_string.h"
#include "maps/shared_shape.h"

namespace hodomex {

class CZLLatLngArray;

// The var 3 text that marks a place as an icon of a map.
inline constexpr const char* kIconMarker = "__KXICON__";

class CKXMapRequest {
public:
    CKXMapRequest(int32_t clientId, int32_t width, int32_t height, const LatLng& centre, int32_t zoom);
    virtual ~CKXMapRequest();
    CKXMapRequest(const CKXMapRequest&) = delete;
    CKXMapRequest& operator=(const CKXMapRequest&) = delete;

    // The POI list holds places it does not own; the caller keeps them alive
    // until the request is gone. AddPOIs keeps null entries (they write
    // nothing), AddPOI ignores a null place.
    virtual void AddPOIs(const std::vector<Place*>& places);
    virtual void AddPOI(Place* place);
    // A cursor over the POI list; null when the list is empty or at its end.
    virtual Place* FirstPOI();
    virtual Place* NextPOI();
    // Orders the POI list by increasing distance from the first shape point;
    // places at equal distance keep their order, null entries go last.
    // Without shape points nothing changes.
    virtual void SortPOIsByDistance();
    const std::vector<Place*>& POIs() const { return pois_; }

    // The shape points are copies owned by the request, in route order.
    virtual void AddShapePoints(const std::vector<LatLng>& points);
    // The same, taking the points over when the request has none yet.
    virtual void AddShapePoints(std::vector<LatLng>&& points);
    virtual void AddShapePoints(const std::vector<const LatLng*>& points);
    virtual void AddShapePoints(const CZLLatLngArray& points);
    // The runs of `points` as the shape points, sharing the list with other
    // requests instead of copying it (the copies are made when the shape
    // points are first read); a request that has shape points already
    // appends copies.
    void AddSharedShapePoints(const std::shared_ptr<const std::vector<LatLng>>& points,
                              const std::vector<ShapeRun>& runs);
    // The same with runs that `findRuns` fills only when the shape is first
    // read or the POIs are sorted by it: a trip page makes a map per
    // maneuver, and only turn-by-turn display draws them. A request that has
    // shape points already takes the runs at once.
    using ShapeRunFinder = std::function<void(std::vector<ShapeRun>&)>;
    void AddDeferredShapePoints(const std::shared_ptr<const std::vector<LatLng>>& points, ShapeRunFinder findRuns);
    const std::vector<LatLng>& GetShapePoints() const;

    // Takes the place, marks it as an icon (var 3) and appends it to the icon
    // list; a null place changes nothing.
    virtual void AddIcon(std::unique_ptr<Place> place);
    // The same for a place that has only a position and an icon id; the
    // place is made when the icon list is first read, so that a map that is
    // never drawn makes none.
    void AddIconAt(const LatLng& position, int32_t iconId);
    const std::vector<std::unique_ptr<Place>>& Icons() const;

    virtual String BuildMapRequest() const;
    virtual String BuildLinkRequest() const;

    // The entry writers, each appending to `text`.
    virtual void WriteClientId(int32_t clientId, String& text) const = 0;
    virtual void WriteMapEntry(const LatLng& centre, int32_t width, int32_t height, int32_t zoomField,
                               int32_t quality, String& text) const = 0;
    virtual void WritePOIEntries(const std::vector<const Place*>& places, String& text,
                                 int32_t iconOverride) const = 0;
    virtual void WriteOptions(String& text) const = 0;
    virtual void WriteLinkPOIEntries(const std::vector<const Place*>& places, String& text) const = 0;
    // Step 0 or below thins the shape to about 200 points.
    virtual void WriteShapePoints(const std::vector<LatLng>& points, String& text, int step) const = 0;

    // Called with each map request text before it is sent; does nothing here.
    virtual void OnRequestBuilt(const String& text);

    // Turns a key text into the image URL: here the map URL base, '?' and
    // the text as it is.
    virtual void MakeMapUrl(String& text) const;

    // Fill map URL and link key through the process-wide key client
    // (map_key_fetch.cpp): this request in an exchange of its own, or every
    // live request, in creation order, in one exchange. FetchMapKeys answers
    // false, doing nothing, when the request wants neither. The key client's
    // CKXEnterpriseException travels out of both.
    bool FetchMapKeys();
    static void FetchAllMapKeys();

    // Fields read when the texts are built; any may change until then.
    int32_t clientId;
    LatLng centre;
    int32_t width;
    int32_t height;
    bool iconTitles = false;
    int32_t zoom;
    int32_t quality = 2;  // 0 "LOW", 1 "MEDIUM", anything else no quality
    String linkPOIText;  // replaces the link request's POI entries when set
    int32_t poiIconOverride = 0;  // above 0: the icon of every POI list entry
    String shapeText;  // replaces the shape entry of both texts when set
    String extraText;  // appended after the shape entry of both texts

    // Results of fetching the map keys.
    String mapUrl;
    String linkKey;
    bool wantMap = true;
    bool wantLink = false;

protected:
    std::vector<const Place*> PoiPointers() const;
    std::vector<const Place*> IconPointers() const;

private:
    // An icon of AddIconAt whose place is not made yet.
    struct IconMark {
        LatLng position;
        int32_t iconId = 0;
    };
    // Maneuver maps have two icons each, held here until they are read.
    static constexpr size_t kMarkedIcons = 2;

    // Finds the runs of a deferred shape and shares them.
    void TakeDeferredShape() const;
    // Copies the shared runs into the shape point list.
    void CopySharedShape() const;
    // Makes the places of the marked icons, behind the icon list.
    void MakeMarkedIcons() const;

    std::vector<Place*> pois_;
    size_t poiCursor_ = 0;
    // Made on first read (hence mutable): what the request holds is the
    // shape points followed by the shared runs (or the deferred ones), and
    // the icon list followed by the marked icons.
    mutable std::vector<LatLng> shapePoints_;
    mutable SharedShape sharedShape_;
    // A shape whose runs are not found yet, and the list they are runs of.
    mutable ShapeRunFinder deferredRuns_;
    mutable std::shared_ptr<const std::vector<LatLng>> deferredPoints_;
    mutable std::vector<std::unique_ptr<Place>> icons_;
    mutable std::array<IconMark, kMarkedIcons> markedIcons_;
    mutable size_t markedIconCount_ = 0;
};

}  // namespace hodomex

#include "driver/process_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/log.h"
#include "maps/map_key_client.h"
#include "maps/map_gen_request.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "services/poi_category.h"
#include "template/czl_parser.h"
#include "template/function_registry.h"

namespace hodomex {
namespace {

// Every process-wide object left as a request leaves it, then reset: each is
// back at what a fresh process has.
TEST(ResetProcessState, EveryProcessWideObjectStartsAfresh) {
    const int32_t freshCategoryCount = LivePoiCategoryCount();
    {
        CZLParser parser;  // registers @GEO_URL_ENCODE
        ASSERT_GT(FunctionRegistry::Instance().Size(), 0u);
        SetLogFile(LogKind::Error, "errors.log");
        SetLogFile(LogKind::Debug, "debug.log");
        GetMapKeyClient().AddRequest("KXMap:1,2,,,,,,,3,40,30,;KXClientID:1");
        GetMapKeyClient().SetMaxUrlLength(7);
        GetMapUrlSettings().maxUrlLength = 9;
        GetMapUrlSettings().keyServerPort = 1;
        const auto category = ParsePoiCategory("GGAX:Lodging:LODGING:::25:1:1");
        ASSERT_NE(category, nullptr);
        ASSERT_EQ(LivePoiCategoryCount(), freshCategoryCount + 1);
    }
    // A map request that outlives its request (leaked, or held by a cache).
    auto survivor = std::make_unique<CKXMapGenRequest>(1, 40, 30, LatLng(42.0, -73.0), 5);
    ASSERT_FALSE(LiveMapRequests().empty());

    ResetProcessState();

    EXPECT_EQ(FunctionRegistry::Instance().Size(), 0u);
    EXPECT_EQ(GetLogFile(LogKind::Error), "stderr");
    EXPECT_TRUE(GetLogFile(LogKind::Debug).IsEmpty());
    EXPECT_EQ(GetMapKeyClient().RequestCount(), 0);
    EXPECT_EQ(GetMapKeyClient().MaxUrlLength(), CKXMapKeyClient().MaxUrlLength());
    EXPECT_EQ(GetMapUrlSettings().maxUrlLength, MapUrlSettings().maxUrlLength);
    EXPECT_EQ(GetMapUrlSettings().keyServerPort, MapUrlSettings().keyServerPort);
    EXPECT_EQ(LivePoiCategoryCount(), 0);
    EXPECT_TRUE(LiveMapRequests().empty());

    // The survivor leaves without touching the next request's registry.
    auto next = std::make_unique<CKXMapGenRequest>(1, 40, 30, LatLng(42.0, -73.0), 5);
    survivor.reset();
    ASSERT_EQ(LiveMapRequests().size(), 1u);
    EXPECT_EQ(LiveMapRequests().front(), next.get());
}

}  // namespace
}  // namespace hodomex

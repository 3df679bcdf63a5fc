/*
 * Returns the process-wide objects to their starting state by calling each owner's own reset in
 * turn; the code here holds no state itself.
 */
#include "driver/process_state.h"

#include "base/log.h"
#include "maps/map_key_client.h"
#include "maps/map_request_registry.h"
#include "maps/map_url_settings.h"
#include "services/poi_category.h"
#include "template/function_registry.h"

namespace hodomex {

void ResetProcessState() {
    FunctionRegistry::Instance().Clear();
    ResetMapRequestRegistry();
    ResetMapKeyClient();
    ResetMapUrlSettings();
    ResetPoiCategoryCount();
    ResetLogs();
}

}  // namespace hodomex

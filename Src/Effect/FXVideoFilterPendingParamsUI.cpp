// Stand-ins until the parameter user-interface updates are built; that work deletes this file.

#include "Src/Effect/FXVideoFilter.h"

namespace ML {

using zummediatypes::TickTime;

int32_t FXVideoFilter::DoUserChangedParam(const TickTime&, uint32_t, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::DoUpdateParamsUI(const TickTime&, bool)
{
    return 0;
}
void FXVideoFilter::UpdateUI() {}

} // namespace ML

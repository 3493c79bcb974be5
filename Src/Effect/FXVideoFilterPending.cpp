// Stand-ins for the operations that arrive with the on-monitor interaction code. Each
// does the least that keeps an instance sound. The files of those parts replace this one whole.

#include "Src/Effect/FXVideoFilter.h"

namespace ML {

void FXVideoFilter::UpdateUI() {}

void FXVideoFilter::CallUserChangedParam(int32_t, KX_ParamDef**, const zummediatypes::TickTime&) {}

} // namespace ML

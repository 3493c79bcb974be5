// A plug-in written in C++ that lets an exception out of its entry point.
#include "EffectProtocol.h"

#include <stdexcept>

extern "C" KX_Err EffectMain(int32_t inCommand, KX_InData*, KX_OutData*, KX_ParamDef**, KX_LayerDef*, void*)
{
    if (inCommand >= 0)
        throw std::runtime_error("the plug-in gave up");
    return KX_Err_NONE;
}

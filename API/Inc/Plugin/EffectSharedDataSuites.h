/* Suites through which the instances of one effect share a block of the effect's data, and through which the
 * reframing effect asks the host to rework its path. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTSHAREDDATASUITES_H
#define VANTREL_PLUGIN_EFFECTSHAREDDATASUITES_H

#include "EffectProtocol.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* "Opaque Effect Data Suite" 2. The instance is named by its callback instance ID. The first instance registers
 * its data; a later registration gets back the data registered first, which it must use instead of its own. Every
 * register and every acquire that found data counts once; the release that brings the count to zero hands the
 * data back for the effect to free, the others give null. 0, or KX_Err_BAD_ARGUMENT for an unknown instance. */
typedef struct KX_OpaqueEffectDataSuite2
{
    KX_Err (*acquire_opaque_effect_data)(int32_t instance_id, void** data);
    KX_Err (*register_opaque_effect_data)(int32_t instance_id, void** data);
    KX_Err (*release_opaque_effect_data)(int32_t instance_id, void** data);
} KX_OpaqueEffectDataSuite2;
KX_CHECK_SIZE(KX_OpaqueEffectDataSuite2, 24);
KX_CHECK_OFFSET(KX_OpaqueEffectDataSuite2, register_opaque_effect_data, 8);
KX_CHECK_OFFSET(KX_OpaqueEffectDataSuite2, release_opaque_effect_data, 16);

/* "Talvio Private Auto Reframe Analysis Suite" 2. update_position_keyframes rewrites the effect's Position from
 * its generated and user paths; should_show_debug_params says whether the effect shows its debugging controls. */
typedef struct KX_AutoReframeAnalysisSuite2
{
    KX_Err (*update_position_keyframes)(KX_ProgressInfo effect_ref);
    KX_Err (*should_show_debug_params)(KX_Boolean* show);
} KX_AutoReframeAnalysisSuite2;
KX_CHECK_SIZE(KX_AutoReframeAnalysisSuite2, 16);
KX_CHECK_OFFSET(KX_AutoReframeAnalysisSuite2, should_show_debug_params, 8);

KX_EXTERN_C_END

#endif

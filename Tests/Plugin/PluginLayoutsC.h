/* What the C translation unit of the plug-in tests reports to the C++ side. */
#ifndef VANTREL_TESTS_PLUGIN_PLUGINLAYOUTSC_H
#define VANTREL_TESTS_PLUGIN_PLUGINLAYOUTSC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every record a plug-in sees, once. */
#define PLUGIN_RECORDS(X)                                                                                              \
    X(KX_LayerDef)                                                                                                     \
    X(KX_OutData)                                                                                                      \
    X(KX_ParamDef)                                                                                                     \
    X(KX_ParamDefUnion)                                                                                                \
    X(KX_InteractCallbacks)                                                                                            \
    X(KX_UtilCallbacks)                                                                                                \
    X(KX_InData)                                                                                                       \
    X(KX_CustomUIInfo)                                                                                                 \
    X(KX_PreRenderInput)                                                                                               \
    X(KX_PreRenderOutput)                                                                                              \
    X(KX_PreRenderExtra)                                                                                               \
    X(KX_SmartRenderInput)                                                                                             \
    X(KX_SmartRenderExtra)                                                                                             \
    X(KX_CheckoutResult)                                                                                               \
    X(KX_ArbitraryCall)                                                                                                \
    X(KX_EventExtra)                                                                                                   \
    X(LDBasicSuite)                                                                                                    \
    X(PK_SupplierSuite1)                                                                                               \
    X(PK_SurfaceSuite)                                                                                                 \
    X(PK_PathSuite1)                                                                                                   \
    X(TDB_TimeRecord)                                                                                                  \
    X(TlSDKString)                                                                                                     \
    X(piSuites)                                                                                                        \
    X(TlFileFuncs)                                                                                                     \
    X(LegacyFilterRecord)                                                                                              \
    X(LegacyTransitionRecord)                                                                                          \
    X(GPUFilterRec)                                                                                                    \
    X(GPUFilterInfo)

/* Pastes the prefix and a type name into one enumerator that brings its own comma, so X(KX_InData)
   becomes kPluginRecord_KX_InData and the list needs no separators. The C switch and the C++ case
   table paste the same prefix, so a change to it has to be made in all three places. An entry must
   be a single identifier: written with the struct keyword, it would paste onto that word and fail
   to compile. */
#define PLUGIN_RECORD_ID(inType) kPluginRecord_##inType,
/* Ids that name a record across the C and C++ translation units, since a type itself cannot be
   passed to a function. The values count up from 0 in list order, so KX_LayerDef is 0 and
   KX_OutData is 1. Both sides take them from this one list and so still agree after an entry is
   added or moved. A type listed twice would define its enumerator twice and stop the build. */
typedef enum PluginRecordId
{
    /* The last entry supplies the comma before kPluginRecord_Count, which must stay at the end to
       equal the number of entries: with 28 records, GPUFilterInfo is 27 and the count is 28. The
       C++ test checks its table against it at compile time, and PluginRecordSizeC answers 0 for
       it. */
    PLUGIN_RECORDS(PLUGIN_RECORD_ID) kPluginRecord_Count
} PluginRecordId;
#undef PLUGIN_RECORD_ID

/* sizeof the record as the C compiler lays it out; 0 for an unknown id. */
size_t PluginRecordSizeC(PluginRecordId inRecord);

#ifdef __cplusplus
}
#endif

#endif

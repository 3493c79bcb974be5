/* Suites: tables of host functions that effect plug-ins acquire by name and version through the basic suite. Plain
 * C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTSUITES_H
#define VANTREL_PLUGIN_EFFECTSUITES_H

#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* The basic suite, reached through KX_InData.basic_suite. A suite is a table of function pointers in slot order,
 * with no header; it stays valid until released. Both functions return 0 on success. */
typedef struct LDBasicSuite
{
    int32_t (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    int32_t (*ReleaseSuite)(const char* name, int32_t version);
} LDBasicSuite;
KX_CHECK_SIZE(LDBasicSuite, 16);
KX_CHECK_OFFSET(LDBasicSuite, ReleaseSuite, 8);

/* Results of the basic suite and of the SDK string suite: four-character codes. */
enum
{
    kLDErr_None = 0,
    kLDErr_Failure = 0x66626172,          /* 'fbar': an internal failure, caught */
    kLDErr_SuiteUnavailable = 0x21535549, /* '!SUI': no suite of that name and version */
    kLDErr_BadParameter = 0x21504152,     /* '!PAR': a null argument, or a string record that names nothing */
    kLDErr_OutOfMemory = 0x214D454D,      /* '!MEM' */
    kLDErr_BufferTooSmall = 0x21425546    /* '!BUF': the caller's buffer cannot hold the text */
};

/* Results of the analysis and stabilizer host suites, four-character codes instead of KX_Err. */
#define KX_SuiteErr_NOT_IMPLEMENTED 0x21494D50 /* "!IMP" */
#define KX_SuiteErr_FAILED 0x66626172          /* "fbar" */

/* The suites the host registers, by name and the versions it serves. Names are exact, case and spaces included. */
#define kKXFXAppSuite "KX FX App Suite"                                                     /* 6 */
#define kKXFXPrivateAppSuite "KX FX Private App Suite"                                      /* 1 */
#define kKXPathQuerySuite "KX Path Query Suite"                                             /* 1 */
#define kKXPathDataSuite "KX Path Data Suite"                                               /* 1 */
#define kKXParamUtilsSuite "KX Param Utils Suite"                                           /* 2, 3 */
#define kKXGroupParamSuite "KX Group Param Suite"                                           /* 1 */
#define kKXCacheOnLoadSuite "KX Cache On Load Suite"                                        /* 1 */
#define kKXEffectCustomUISuite "KX Effect Custom UI Suite"                                  /* 1 */
#define kFXVREffectsVideoAttributesSuite "FX VR Effects Video Attributes Suite"             /* 1 */
#define kPellmarkBackgroundProgressSuite "Pellmark Background Progress Suite"               /* 1 */
#define kKXIterate8Suite "KX Iterate8 Suite"                                                /* 1, 2 */
#define kKXHandleSuite "KX Handle Suite"                                                    /* 2 */
#define kKXWorldSuite "KX World Suite"                                                      /* 2 */
#define kFLTBlurSuite "FLT Blur Suite"                                                      /* 1 */
#define kKXFXAdvAppSuite "KX FX Adv App Suite"                                              /* 1 */
#define kKXFXAdvItemSuite "KX FX Adv Item Suite"                                            /* 1 */
#define kKXFXAdvTimeSuite "KX FX Adv Time Suite"                                            /* 1 */
#define kFXGPMemorySuite "FXGP Memory Suite"                                                /* 1 */
#define kFXGPStreamSuite "FXGP Stream Suite"                                                /* 4 */
#define kFXGPKeyframeSuite "FXGP Keyframe Suite"                                            /* 1 */
#define kFXGPEffectSuite "FXGP Effect Suite"                                                /* 1 */
#define kFXGPUtilitySuite "FXGP Utility Suite"                                              /* 3 */
#define kFXGPKXInterfaceSuite "FXGP KX Interface Suite"                                     /* 1 */
#define kFXGPPersistentDataSuite "FXGP Persistent Data Suite"                               /* 3 */
#define kFXGPProjSuite "FXGP Proj Suite"                                                    /* 8 */
#define kFXCPUDataSuite "FX CPU Data Suite"                                                 /* 1 */
#define kAnalysisHostSuite "Analysis Host Suite"                                            /* 2 */
#define kStabilizerHostSuite "Stabilizer Host Suite"                                        /* 7 */
#define kKXFXPrivateEffectSuite "KX FX Private Effect Suite"                                /* 3, 5, 6 */
#define kKXPixelFormatSuite "KX Pixel Format Suite"                                         /* 1 */
#define kKXBackgroundFrameSuite "KX Background Frame Suite"                                 /* 1 */
#define kKXUtilitySuite "KX Utility Suite"                                                  /* 1 to 13 */
#define kKXTransitionSuite "KX Transition Suite"                                            /* 1, 2 */
#define kKXMediaRenderingSuite "KX Media Rendering Suite"                                   /* 1, 2 */
#define kKXFileRegistrationSuite "KX File Registration Suite"                               /* 1 */
#define kTalvioPrivateAutoReframeAnalysisSuite "Talvio Private Auto Reframe Analysis Suite" /* 2 */
#define kTalvioPrivateTrackingSuite "Talvio Private Tracking Suite"                         /* 1, 2 */
#define kTalvioPrivateMaskingSuite "Talvio Private Masking Suite"                           /* 1 */
#define kTalvioPrivateGraphicAnimationSuite "Talvio Private Graphic Animation Suite"        /* 1 */
#define kTalvioPrivateRelativeTransformSuite "Talvio Private Relative Transform Suite"      /* 1 */
#define kTalvioPrivateColorMatchingSuite "Talvio Private Color Matching Suite"              /* 1 */
#define kTalvioPrivateFaceDetectionSuite "Talvio Private Face Detection Suite"              /* 1 */
#define kTalvioPrivatePersonSelectionSuite "Talvio Private Person Selection Suite"          /* 1 */
#define kOpaqueEffectDataSuite "Opaque Effect Data Suite"                                   /* 2 */
#define kEffectStreamLabelSuite "Effect Stream Label Suite"                                 /* 1 */
#define kKXSourceSettingsSuite "KX Source Settings Suite"                                   /* 1, 2 */

/* "KX Handle Suite" 2: the host's memory handles, the same functions as those of the utility callbacks. */
typedef struct KX_HandleSuite2
{
    KX_Handle (*host_new_handle)(uint64_t size); /* null on failure */
    void* (*host_lock_handle)(KX_Handle handle);
    void (*host_unlock_handle)(KX_Handle handle);
    void (*host_dispose_handle)(KX_Handle handle);
    int32_t (*host_get_handle_size)(KX_Handle handle);
    int32_t (*host_resize_handle)(uint32_t new_size, KX_Handle* handle); /* 0 on success */
} KX_HandleSuite2;
KX_CHECK_SIZE(KX_HandleSuite2, 48);
KX_CHECK_OFFSET(KX_HandleSuite2, host_resize_handle, 40);

KX_EXTERN_C_END

#endif

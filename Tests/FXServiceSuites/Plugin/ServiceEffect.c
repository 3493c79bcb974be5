/* An effect that does nothing when rendered, and exports calls through which the tests make it use the host's
 * service suites the way plug-ins do: acquire by name and version, call, release. It links nothing of the host. */
#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectServiceSuites.h"

#include <stddef.h>

/* Filled by EffectMain at global set-up and null before that. Only TestBasicSuite reads it: the
   other exports take the suite as an argument, so a test can call them with a suite of its choice. */
static const LDBasicSuite* sBasic;
static int sFailTranslation;
/* Counts failed translations as well as successful ones and is never set back, so a test has to
   compare against a value read beforehand. */
static int32_t sTranslations;

/* Whether command 29 rewrites half the settings and then fails. */
void TestSetFailTranslation(int inFail)
{
    /* The setting stays until the next call, so a test that turns it on has to turn it off again. */
    sFailTranslation = inFail;
}
int32_t TestTranslations(void)
{
    return sTranslations;
}

/* Acts on two commands. Every other command, rendering included, falls through to the final
   success without touching the output. */
KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)params;
    (void)output;
    (void)outData;
    if (inCommand == KX_Cmd_GLOBAL_SETUP && inData)
        sBasic = inData->basic_suite;
    if (inCommand == KX_Cmd_TRANSLATE_PARAMS_TO_PREFS && extra)
    {
        /* Inverts the settings: half of them before a failure. */
        KX_TranslateParamsToPrefsExtra* prefs = (KX_TranslateParamsToPrefsExtra*)extra;
        /* The bytes are changed in the caller's own buffer. Inverting is its own reverse: 0x01
           becomes 0xFE, and a second translation brings 0x01 back. */
        uint8_t* bytes = (uint8_t*)prefs->prefs;
        /* The division rounds down: a failing translation of 3 bytes inverts 1, and one of 4 bytes
           inverts 2. */
        const uint32_t count = sFailTranslation ? prefs->prefs_size / 2 : prefs->prefs_size;
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = (uint8_t)~bytes[i];
        ++sTranslations;
        return sFailTranslation ? KX_Err_GENERIC : KX_Err_NONE;
    }
    return KX_Err_NONE;
}

/* The basic suite and effect reference the host handed over, as a plug-in keeps them. */
const LDBasicSuite* TestBasicSuite(void)
{
    return sBasic;
}

/* Acquires the suite, reports whether that worked, and releases it at once; the table stays valid. */
static const void* Acquire(const LDBasicSuite* inBasic, const char* inName, int32_t inVersion)
{
    const void* table = NULL;
    if (inBasic->AcquireSuite(inName, inVersion, &table) != 0)
        return NULL;
    /* Balances the acquisition at once, so that no call made through this helper leaves the host's
       count of outstanding acquisitions raised. */
    inBasic->ReleaseSuite(inName, inVersion);
    return table;
}

const void* TestAcquire(const LDBasicSuite* inBasic, const char* inName, int32_t inVersion)
{
    return Acquire(inBasic, inName, inVersion);
}

/* Runs up to three steps in a fixed order: add, clear, ask. A null label or a zero inClear skips
   its step, and the first error ends the call. A result of -1 means that the suite itself was not
   found. */
KX_Err TestStreamLabels(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, const char* inAdd, int inClear,
                        const char* inAsk, KX_Boolean* outMatches)
{
    const KX_EffectStreamLabelSuite1* suite =
        (const KX_EffectStreamLabelSuite1*)Acquire(inBasic, kEffectStreamLabelSuite, 1);
    if (!suite)
        return -1;
    KX_Err err = KX_Err_NONE;
    if (inAdd)
        err = suite->add_stream_label(inEffect, inAdd);
    if (!err && inClear)
        err = suite->clear_stream_labels(inEffect);
    if (!err && inAsk)
        err = suite->current_render_matches_stream_label(inEffect, inAsk, outMatches);
    return err;
}

/* A negative inMark sends the block as a command; any other value is passed on as the mark, and
   the block is ignored. The plug-in's own results are -1 for no suite and -2 for a table whose
   mark slot is null. */
KX_Err TestSourceSettings(const LDBasicSuite* inBasic, int32_t inVersion, KX_ProgressInfo inEffect, void* ioBlock,
                          uint32_t inSize, int inMark)
{
    const KX_SourceSettingsSuite2* suite =
        (const KX_SourceSettingsSuite2*)Acquire(inBasic, kKXSourceSettingsSuite, inVersion);
    if (!suite)
        return -1;
    if (inMark >= 0)
        return suite->set_is_source_settings_effect ? suite->set_is_source_settings_effect(inEffect, (KX_Boolean)inMark)
                                                    : -2;
    return suite->perform_source_settings_command(inEffect, ioBlock, inSize);
}

/* inUnits counts the terminator and must be at least 1. With 4 units, "Service" arrives as "Ser"
   and a zero. */
KX_Err TestEffectName(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, uint16_t* outName, int32_t inUnits)
{
    const KX_PrivateEffectSuite3* suite = (const KX_PrivateEffectSuite3*)Acquire(inBasic, kKXFXPrivateEffectSuite, 6);
    if (!suite)
        return -1;
    TlHandle handle = NULL;
    const KX_Err err = suite->get_effect_name(inEffect, &handle);
    /* Success with a null handle also ends here, with outName left as it was. */
    if (err || !handle)
        return err;
    const uint16_t* name = (const uint16_t*)*handle;
    int32_t i = 0;
    for (; i + 1 < inUnits && name[i]; ++i)
        outName[i] = name[i];
    outName[i] = 0;
    return err;
}

KX_Err TestNodeRoundTrip(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, uint32_t* outNode,
                         KX_ProgressInfo* outEffect)
{
    const KX_PrivateEffectSuite3* suite = (const KX_PrivateEffectSuite3*)Acquire(inBasic, kKXFXPrivateEffectSuite, 3);
    if (!suite)
        return -1;
    KX_Err err = suite->get_effect_node_id(inEffect, outNode);
    /* The node ID is read as unsigned but handed back as signed; the cast keeps its bits. */
    if (!err)
        err = suite->get_effect_ref((int32_t)*outNode, outEffect);
    return err;
}

/* inSlot chooses the function. The constants 5, 6 and 7 let the receiving end check that the
   arguments arrive in order; inN is used only when asking for a path. */
KX_Err TestFileRegistration(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, int inSlot, const void* inA,
                            void* inB, int32_t inN)
{
    const KX_FileRegistrationSuite1* suite =
        (const KX_FileRegistrationSuite1*)Acquire(inBasic, kKXFileRegistrationSuite, 1);
    if (!suite)
        return -1;
    switch (inSlot)
    {
    case 0: return suite->register_file_for_host_management(inEffect, inBasic, inA, inB, 5, 6, 7);
    case 1: return suite->get_registered_file_path(inEffect, inBasic, inA, inB, inN);
    default: return suite->unregister_host_managed_file(inEffect, inBasic, inA);
    }
}

KX_Err TestQuality(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, int32_t* outQuality)
{
    const KX_MediaRenderingSuite1* suite = (const KX_MediaRenderingSuite1*)Acquire(inBasic, kKXMediaRenderingSuite, 2);
    return suite ? suite->get_actual_quality_for_render(inEffect, outQuality) : -1;
}

KX_Err TestRenderFile(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, const char* inPath, int32_t inNum,
                      uint32_t inDen, KX_LayerDef* ioWorld)
{
    const KX_MediaRenderingSuite1* suite = (const KX_MediaRenderingSuite1*)Acquire(inBasic, kKXMediaRenderingSuite, 1);
    if (!suite)
        return -1;
    /* The time is a fraction of seconds: 3 over 10 is 0.3 s. */
    const KX_RationalScale time = {inNum, inDen};
    return suite->render_frame_from_file(inEffect, inPath, &time, ioWorld);
}

KX_Err TestFileBounds(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, const char* inPath, int32_t* outSize)
{
    const KX_MediaRenderingSuite1* suite = (const KX_MediaRenderingSuite1*)Acquire(inBasic, kKXMediaRenderingSuite, 2);
    if (!suite)
        return -1;
    /* outSize needs room for four values: width, height, then the numerator and denominator of the
       pixel aspect ratio. */
    return suite->get_file_video_bounds(inEffect, inPath, &outSize[0], &outSize[1], (uint32_t*)&outSize[2],
                                        (uint32_t*)&outSize[3]);
}

KX_Err TestProjectTimeDisplay(const LDBasicSuite* inBasic, uint64_t inProject, KX_FXGPTimeDisplay* outDisplay)
{
    const void* const* suite = (const void* const*)Acquire(inBasic, kFXGPProjSuite, 8);
    if (!suite)
        return -1;
    /* This suite is read as a plain array of pointers, so the slot has to be cast to its real
       function type before the call. */
    return ((FXGP_GetProjectTimeDisplayFunction)suite[FXGP_ProjSuite8_GET_PROJECT_TIME_DISPLAY])(inProject, outDisplay);
}

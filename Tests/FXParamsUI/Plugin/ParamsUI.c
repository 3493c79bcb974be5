/* An effect that reshapes its own parameter controls. While the host tells it of a user's edit (command 13) or
   asks it to refresh its controls (command 14) it runs the steps the test gave it: rename a parameter, show or
   hide it, change a slider's range or a value, through the parameter utilities suite, or change a value in the
   parameter array itself. During parameter set-up it names the type of its group. */
#include "EffectAppSuites.h"
#include "EffectExtras.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stdint.h>
#include <string.h>

enum
{
    kParam_Amount = 1, /* float slider 0 to 100, default 10, supervised */
    kParam_Mode = 2,   /* popup of three, default the first, supervised */
    kParam_Size = 3,   /* slider 0 to 100 shown 0 to 10, default 5 */
    kParam_Show = 4,   /* checkbox */
    kParam_Group = 5,  /* group start */
    kParam_GroupEnd = 6,
    kParamCount = 6,

    kMaxSteps = 16,
    kMaxResults = 32,
    kMaxCommand = 32,
    kGroupType = 2
};

/* What a step does to the parameter it names. */
enum
{
    kStep_Rename = 1,
    kStep_Show = 2,
    kStep_Hide = 3,
    kStep_SliderRange = 4, /* a and b are the new slider minimum and maximum */
    kStep_Value = 5,       /* a is the new value */
    kStep_ArrayValue = 6,  /* a goes into the parameter array, marked as changed */
    kStep_AlwaysWrite = 7  /* the value as it is, with the flag that has it written anyway */
};

typedef struct Step
{
    int32_t command;
    int32_t kind;
    int32_t index;
    double a;
    double b;
    char text[KX_PARAM_NAME_SIZE];
} Step;

static Step sSteps[kMaxSteps];
static int32_t sStepCount;
static int32_t sResults[kMaxResults];
static int32_t sResultCount;
static int32_t sCommandCounts[kMaxCommand];
static KX_Err sCommandResults[kMaxCommand];
static uint32_t sGlobalOutFlags = KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG;
static int32_t sChangedParam = -1;
static int32_t sSuiteVersion = 3;
static uint32_t sSupervise = KX_ParamFlag_SUPERVISE;

void TestReset(uint32_t inGlobalOutFlags)
{
    sStepCount = 0;
    sResultCount = 0;
    memset(sCommandCounts, 0, sizeof sCommandCounts);
    memset(sCommandResults, 0, sizeof sCommandResults);
    sGlobalOutFlags = inGlobalOutFlags;
    sChangedParam = -1;
    sSuiteVersion = 3;
    sSupervise = KX_ParamFlag_SUPERVISE;
}
/* Whether Amount and Mode are supervised; supervision also makes the plug-in take part in refreshes. */
void TestSetSupervised(int32_t inSupervised)
{
    sSupervise = inSupervised ? KX_ParamFlag_SUPERVISE : 0;
}
void TestUseSuiteVersion(int32_t inVersion)
{
    sSuiteVersion = inVersion;
}
void TestAddStep(int32_t inCommand, int32_t inKind, int32_t inIndex, double inA, double inB, const char* inText)
{
    if (sStepCount >= kMaxSteps)
        return;
    Step* step = &sSteps[sStepCount++];
    memset(step, 0, sizeof *step);
    step->command = inCommand;
    step->kind = inKind;
    step->index = inIndex;
    step->a = inA;
    step->b = inB;
    if (inText)
        strncpy(step->text, inText, sizeof step->text - 1);
}
void TestClearSteps(void)
{
    sStepCount = 0;
    sResultCount = 0;
}
void TestSetCommandResult(int32_t inCommand, KX_Err inResult)
{
    if (inCommand >= 0 && inCommand < kMaxCommand)
        sCommandResults[inCommand] = inResult;
}
int32_t TestCommandCount(int32_t inCommand)
{
    return inCommand >= 0 && inCommand < kMaxCommand ? sCommandCounts[inCommand] : -1;
}
int32_t TestChangedParam(void)
{
    return sChangedParam;
}
int32_t TestResultCount(void)
{
    return sResultCount;
}
int32_t TestResult(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < sResultCount ? sResults[inIndex] : -1;
}

static void Record(int32_t inResult)
{
    if (sResultCount < kMaxResults)
        sResults[sResultCount++] = inResult;
}

static KX_Err Add(KX_InData* inData, KX_ParamDef* ioDefinition, const char* inName, uint32_t inFlags)
{
    strcpy(ioDefinition->name, inName);
    ioDefinition->flags = inFlags;
    return inData->interact.add_param(inData->effect_ref, -1, ioDefinition);
}

static KX_Err SetupParams(KX_InData* inData)
{
    static const char kChoices[] = "One|Two|Three";
    const KX_GroupParamSuite1* groups = 0;
    inData->basic_suite->AcquireSuite(kKXGroupParamSuite, 1, (const void**)&groups);
    if (!groups)
        return KX_Err_GENERIC;

    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.u.float_slider.valid_max = 100;
    def.u.float_slider.slider_max = 100;
    def.u.float_slider.default_value = 10;
    def.u.float_slider.value = 10;
    KX_Err err = Add(inData, &def, "Amount", sSupervise);
    /* The parameter added last is no group start. */
    Record(groups->set_group_param_type(inData->effect_ref, -1, kGroupType));

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_POPUP;
    def.u.popup.num_choices = 3;
    def.u.popup.default_value = 1;
    def.u.popup.value = 1;
    def.u.popup.choices = kChoices;
    err |= Add(inData, &def, "Mode", sSupervise);

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_SLIDER;
    def.u.slider.valid_max = 100;
    def.u.slider.slider_max = 10;
    def.u.slider.default_value = 5;
    def.u.slider.value = 5;
    err |= Add(inData, &def, "Size", 0);

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_CHECKBOX;
    err |= Add(inData, &def, "Show", 0);

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_GROUP_START;
    err |= Add(inData, &def, "Group", 0);
    Record(groups->set_group_param_type(inData->effect_ref, 0, kGroupType));
    Record(groups->set_group_param_type(inData->effect_ref, -2, kGroupType));
    Record(groups->set_group_param_type(inData->effect_ref, -1, kGroupType));

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_GROUP_END;
    err |= Add(inData, &def, "Group End", 0);
    inData->basic_suite->ReleaseSuite(kKXGroupParamSuite, 1);
    return err;
}

static void SetValue(KX_ParamDef* ioDef, double inValue)
{
    switch (ioDef->param_type)
    {
    case KX_Param_FLOAT_SLIDER: ioDef->u.float_slider.value = inValue; break;
    case KX_Param_SLIDER: ioDef->u.slider.value = (int32_t)inValue; break;
    case KX_Param_POPUP: ioDef->u.popup.value = (int32_t)inValue; break;
    case KX_Param_CHECKBOX: ioDef->u.checkbox.value = inValue != 0; break;
    default: break;
    }
}

static void RunSteps(int32_t inCommand, KX_InData* inData, KX_ParamDef** inParams)
{
    const KX_UpdateParamUIFunction* utils = 0;
    const char* name = kKXParamUtilsSuite;
    if (inData->basic_suite->AcquireSuite(name, sSuiteVersion, (const void**)&utils) != kLDErr_None || !utils)
    {
        Record(-1);
        return;
    }
    /* Both versions begin with update_param_ui. */
    const KX_UpdateParamUIFunction update = *utils;
    for (int32_t i = 0; i < sStepCount; ++i)
    {
        const Step* step = &sSteps[i];
        if (step->command != inCommand)
            continue;
        if (step->index < 1 || step->index > kParamCount || !inParams[step->index])
        {
            /* Indexes outside the list go to the host as they are. */
            KX_ParamDef def;
            memset(&def, 0, sizeof def);
            Record(update(inData->effect_ref, step->index, &def));
            continue;
        }
        KX_ParamDef* current = inParams[step->index];
        if (step->kind == kStep_ArrayValue)
        {
            SetValue(current, step->a);
            current->id |= KX_ParamChange_VALUE;
            Record(0);
            continue;
        }
        KX_ParamDef def = *current;
        switch (step->kind)
        {
        case kStep_Rename: memcpy(def.name, step->text, sizeof def.name); break;
        case kStep_Show: def.ui_flags &= ~(uint32_t)KX_ParamUIFlag_INVISIBLE; break;
        case kStep_Hide: def.ui_flags |= KX_ParamUIFlag_INVISIBLE; break;
        case kStep_SliderRange:
            if (def.param_type == KX_Param_SLIDER)
            {
                def.u.slider.slider_min = (int32_t)step->a;
                def.u.slider.slider_max = (int32_t)step->b;
            }
            else if (def.param_type == KX_Param_FLOAT_SLIDER)
            {
                def.u.float_slider.slider_min = (float)step->a;
                def.u.float_slider.slider_max = (float)step->b;
            }
            break;
        case kStep_Value:
            SetValue(&def, step->a);
            def.id |= KX_ParamChange_VALUE;
            break;
        case kStep_AlwaysWrite: def.ui_flags |= KX_ParamUIFlag_NO_TIME_VARY; break;
        default: break;
        }
        Record(update(inData->effect_ref, step->index, &def));
        /* What the plug-in now declares, it also sees in its own records. */
        *current = def;
        current->ui_flags &= ~(uint32_t)KX_ParamUIFlag_NO_TIME_VARY;
        current->id &= ~(int32_t)KX_ParamChange_VALUE;
    }
    inData->basic_suite->ReleaseSuite(name, sSuiteVersion);
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)inOutput;
    if (inCommand < 0 || inCommand >= kMaxCommand)
        return KX_Err_BAD_ARGUMENT;
    ++sCommandCounts[inCommand];
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP: outData->out_flags = sGlobalOutFlags; break;
    case KX_Cmd_PARAMS_SETUP:
    {
        const KX_Err err = SetupParams(inData);
        if (err != KX_Err_NONE)
            return err;
        break;
    }
    case KX_Cmd_USER_CHANGED_PARAM:
        if (inExtra)
            sChangedParam = ((const KX_UserChangedParamExtra*)inExtra)->param_index;
        RunSteps(inCommand, inData, inParams);
        break;
    case KX_Cmd_UPDATE_PARAMS_UI:
    case KX_Cmd_EVENT: RunSteps(inCommand, inData, inParams); break;
    default: break;
    }
    return sCommandResults[inCommand];
}

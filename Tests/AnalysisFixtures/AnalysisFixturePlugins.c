/* The effects that background analysis writes into, as one plug-in library for tests: Motion, Auto Reframe and
   Sevrin with the parameter layouts the host knows them by, and an effect that asks the host for person
   selection while it renders. Each declares its parameters with the plug-in type whose value type the
   project keeps (a fixed slider or angle a float, a float slider a double, a checkbox or button a bool,
   arbitrary data bytes, a point two doubles, a pop-up a 32-bit integer) and renders its input unchanged. */
#include "AnalysisFixturePlugins.h"

#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "FaceDetectionSuite.h"

#include <stdlib.h>
#include <string.h>

typedef enum
{
    kKind_Point,       /* x, y in percent of the layer */
    kKind_Fixed,       /* float */
    kKind_Angle,       /* float */
    kKind_FloatSlider, /* double */
    kKind_Checkbox,    /* bool */
    kKind_Button,      /* bool */
    kKind_Popup,       /* 32-bit integer, x the default choice of three */
    kKind_Arbitrary    /* bytes, hidden */
} ParamKind;

typedef struct
{
    const char* name;
    ParamKind kind;
    double x;
    double y;
} ParamDesc;

#define COUNT(ARRAY) ((int32_t)(sizeof(ARRAY) / sizeof((ARRAY)[0])))

static const ParamDesc kMotionParams[] = {
    {"Position", kKind_Point, 50.0, 50.0},
    {"Scale", kKind_Fixed, 100.0, 0.0},
    {"Scale Width", kKind_Fixed, 100.0, 0.0},
    {"Uniform Scale", kKind_Checkbox, 1.0, 0.0},
    {"Rotation", kKind_Angle, 0.0, 0.0},
    {"Anchor Point", kKind_Point, 50.0, 50.0},
    {"Anti-flicker Filter", kKind_Fixed, 0.0, 0.0},
};

static const ParamDesc kAutoReframeParams[] = {
    {"Analyze", kKind_Button, 0.0, 0.0},
    {"Motion Preset", kKind_Popup, 2.0, 0.0},
    {"Adjust Framing", kKind_Checkbox, 0.0, 0.0},
    {"Position", kKind_Point, 50.0, 50.0},
    {"Scale", kKind_Fixed, 100.0, 0.0},
    {"Uniform Scale", kKind_Checkbox, 1.0, 0.0},
    {"Rotation", kKind_Angle, 0.0, 0.0},
    {"Anchor Point", kKind_Point, 50.0, 50.0},
    {"Generated Position", kKind_Point, 50.0, 50.0},
    {"Generated Scale", kKind_Fixed, 100.0, 0.0},
    {"User Position", kKind_Point, 50.0, 50.0},
    {"User Scale", kKind_Fixed, 100.0, 0.0},
    {"User Static Transform", kKind_Point, 0.0, 0.0},
    {"Analysis State", kKind_Arbitrary, 0.0, 0.0},
};

static const ParamDesc kSevrinParams[] = {
    {"Auto", kKind_Button, 0.0, 0.0},
    {"Auto Intensity", kKind_FloatSlider, 50.0, 0.0},
    {"Auto Tone", kKind_Checkbox, 0.0, 0.0},
    {"Auto Tone Progress", kKind_FloatSlider, 0.0, 0.0},
    {"Auto Tone Analytics", kKind_Arbitrary, 0.0, 0.0},
    {"Temperature", kKind_FloatSlider, 0.0, 0.0},
    {"Tint", kKind_FloatSlider, 0.0, 0.0},
    {"Saturation", kKind_FloatSlider, 100.0, 0.0},
    {"Exposure", kKind_FloatSlider, 0.0, 0.0},
    {"Contrast", kKind_FloatSlider, 0.0, 0.0},
    {"Highlights", kKind_FloatSlider, 0.0, 0.0},
    {"Shadows", kKind_FloatSlider, 0.0, 0.0},
    {"Whites", kKind_FloatSlider, 0.0, 0.0},
    {"Blacks", kKind_FloatSlider, 0.0, 0.0},
};

static const ParamDesc kPersonSelectionParams[] = {{"Amount", kKind_FloatSlider, 1.0, 0.0}};

enum
{
    kFixedOne = 65536,
    kArbitraryID = 1,
    kPopupChoices = 3
};

static const float kSliderLimit = 1000000.0f;

static KX_Fixed ToFixed(double value)
{
    return (KX_Fixed)(value * kFixedOne);
}

static KX_Err AddParam(KX_InData* in_data, const ParamDesc* desc, int32_t id)
{
    static int sRefcon;
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.id = id;
    strncpy(def.name, desc->name, sizeof def.name - 1);
    switch (desc->kind)
    {
    case kKind_Point:
        def.param_type = KX_Param_POINT;
        def.u.point.x_default = ToFixed(desc->x);
        def.u.point.y_default = ToFixed(desc->y);
        break;
    case kKind_Fixed:
        def.param_type = KX_Param_FIXED_SLIDER;
        def.u.fixed_slider.valid_min = ToFixed(-10000.0);
        def.u.fixed_slider.valid_max = ToFixed(10000.0);
        def.u.fixed_slider.slider_min = 0;
        def.u.fixed_slider.slider_max = ToFixed(400.0);
        def.u.fixed_slider.default_value = ToFixed(desc->x);
        def.u.fixed_slider.value = ToFixed(desc->x);
        def.u.fixed_slider.precision = 1;
        break;
    case kKind_Angle:
        def.param_type = KX_Param_ANGLE;
        def.u.angle.default_value = ToFixed(desc->x);
        def.u.angle.value = ToFixed(desc->x);
        break;
    case kKind_FloatSlider:
        def.param_type = KX_Param_FLOAT_SLIDER;
        def.u.float_slider.valid_min = -kSliderLimit;
        def.u.float_slider.valid_max = kSliderLimit;
        def.u.float_slider.slider_min = -100.0f;
        def.u.float_slider.slider_max = 100.0f;
        def.u.float_slider.default_value = (float)desc->x;
        def.u.float_slider.value = desc->x;
        def.u.float_slider.precision = 2;
        break;
    case kKind_Checkbox:
        def.param_type = KX_Param_CHECKBOX;
        def.u.checkbox.default_value = desc->x != 0.0;
        def.u.checkbox.value = desc->x != 0.0;
        break;
    case kKind_Button: def.param_type = KX_Param_BUTTON; break;
    case kKind_Popup:
        def.param_type = KX_Param_POPUP;
        def.u.popup.num_choices = kPopupChoices;
        def.u.popup.default_value = (int16_t)desc->x;
        def.u.popup.value = (int32_t)desc->x;
        def.u.popup.choices = "Slower|Default|Faster";
        break;
    case kKind_Arbitrary:
        def.param_type = KX_Param_ARBITRARY_DATA;
        def.ui_flags = KX_ParamUIFlag_INVISIBLE;
        def.u.arbitrary.arb_id = kArbitraryID;
        def.u.arbitrary.refcon = &sRefcon;
        break;
    }
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

static KX_Err AddParams(KX_InData* in_data, const ParamDesc* params, int32_t count)
{
    for (int32_t index = 0; index < count; ++index)
    {
        const KX_Err added = AddParam(in_data, &params[index], index + 1);
        if (added != KX_Err_NONE)
            return added;
    }
    return KX_Err_NONE;
}

static KX_Err PassThrough(KX_ParamDef** params, KX_LayerDef* output)
{
    if (params == 0 || params[0] == 0 || output == 0)
        return KX_Err_NONE;
    const KX_LayerDef* input = &params[0]->u.layer;
    if (input->data == 0 || output->data == 0)
        return KX_Err_NONE;
    const int32_t rows = input->height < output->height ? input->height : output->height;
    const int32_t inBytes = input->rowbytes < 0 ? -input->rowbytes : input->rowbytes;
    const int32_t outBytes = output->rowbytes < 0 ? -output->rowbytes : output->rowbytes;
    const size_t bytes = (size_t)(inBytes < outBytes ? inBytes : outBytes);
    for (int32_t y = 0; y < rows; ++y)
        memcpy((char*)output->data + (intptr_t)y * output->rowbytes,
               (const char*)input->data + (intptr_t)y * input->rowbytes, bytes);
    return KX_Err_NONE;
}

/* The arbitrary-data parameters only carry bytes the host writes; the effects never look inside, so every
   arbitrary-data request is answered without a value of their own. */
static KX_Err Answer(int32_t command, KX_InData* in_data, KX_ParamDef** params, KX_LayerDef* output,
                     const ParamDesc* descs, int32_t count)
{
    switch (command)
    {
    case KX_Cmd_PARAMS_SETUP: return AddParams(in_data, descs, count);
    case KX_Cmd_RENDER: return PassThrough(params, output);
    default: return KX_Err_NONE;
    }
}

#define AFX_ENTRY(NAME, PARAMS)                                                                                        \
    AFX_EXPORT KX_Err NAME(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,            \
                           KX_LayerDef* output, void* extra)                                                           \
    {                                                                                                                  \
        (void)out_data;                                                                                                \
        (void)extra;                                                                                                   \
        return Answer(command, in_data, params, output, PARAMS, COUNT(PARAMS));                                        \
    }

AFX_ENTRY(MotionMain, kMotionParams)
AFX_ENTRY(AutoReframeMain, kAutoReframeParams)
/* Sevrin asks to refresh its controls, and counts the refreshes, so that tests see when the host asks for one. */
static int32_t sSevrinParamsUIUpdates = 0;

AFX_EXPORT int32_t AFX_SevrinParamsUIUpdateCount(void)
{
    return sSevrinParamsUIUpdates;
}

AFX_EXPORT KX_Err SevrinMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                             KX_LayerDef* output, void* extra)
{
    (void)extra;
    if (command == KX_Cmd_GLOBAL_SETUP && out_data != 0)
        out_data->out_flags |= KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG;
    if (command == KX_Cmd_UPDATE_PARAMS_UI)
        ++sSevrinParamsUIUpdates;
    return Answer(command, in_data, params, output, kSevrinParams, COUNT(kSevrinParams));
}

/* ---- Person selection: encode and decode at the time the test names, while rendering ----------------------- */

/* The private suite's record, as the host hands it out. */
typedef struct
{
    int32_t (*DoEncoding)(KX_ProgressInfo effect_ref, int64_t time);
    int32_t (*DoDecoding)(KX_ProgressInfo effect_ref, int64_t time, int32_t unused, void* buffer);
} PersonSelectionSuite1;

static const char kPersonSelectionSuite[] = "Talvio Private Person Selection Suite";

enum
{
    kMaxRecords = 16
};

static int64_t sTime;
static int32_t sDecode = 1;
static int32_t sRecordCount;
static AFX_PersonSelectionRecord sRecords[kMaxRecords];

void AFX_PersonSelectionSetRequest(int64_t time, int32_t decode)
{
    sTime = time;
    sDecode = decode;
}

int32_t AFX_PersonSelectionRecordCount(void)
{
    return sRecordCount;
}

const AFX_PersonSelectionRecord* AFX_PersonSelectionRecordAt(int32_t index)
{
    return index >= 0 && index < sRecordCount ? &sRecords[index] : 0;
}

void AFX_PersonSelectionReset(void)
{
    sTime = 0;
    sDecode = 1;
    sRecordCount = 0;
    memset(sRecords, 0, sizeof sRecords);
}

static void AskForPersonSelection(const KX_InData* in_data)
{
    if (sRecordCount >= kMaxRecords)
        return;
    AFX_PersonSelectionRecord* record = &sRecords[sRecordCount++];
    record->time = sTime;
    const PersonSelectionSuite1* suite = 0;
    record->acquired = in_data->basic_suite->AcquireSuite(kPersonSelectionSuite, 1, (const void**)&suite);
    if (record->acquired != 0 || suite == 0)
        return;
    record->encoded = suite->DoEncoding(in_data->effect_ref, sTime);
    if (sDecode)
        record->decoded = suite->DoDecoding(in_data->effect_ref, sTime, 0, record->buffer);
    in_data->basic_suite->ReleaseSuite(kPersonSelectionSuite, 1);
}

AFX_EXPORT KX_Err PersonSelectionMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                                      KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)extra;
    if (command == KX_Cmd_RENDER)
        AskForPersonSelection(in_data);
    return Answer(command, in_data, params, output, kPersonSelectionParams, COUNT(kPersonSelectionParams));
}

/* ---- Face detection: asks the host for the faces in frames the test names ------------------------------------ */

static const struct LDBasicSuite* sBasicSuite;

void AFX_DetectFaces(const int32_t* timeline_ids, const int64_t* times, int32_t count, int32_t null_outputs,
                     AFX_FaceDetectionOutcome* outcome)
{
    memset(outcome, 0, sizeof *outcome);
    KX_FaceDetectionFrameInfo frames[AFX_kMaxFaceFrames];
    tlRect* arrays[AFX_kMaxFaceFrames];
    int32_t counts[AFX_kMaxFaceFrames];
    const int32_t frameCount = count < AFX_kMaxFaceFrames ? count : AFX_kMaxFaceFrames;
    for (int32_t frame = 0; frame < AFX_kMaxFaceFrames; ++frame)
    {
        memset(&frames[frame], 0, sizeof frames[frame]);
        if (frame < frameCount)
        {
            frames[frame].timeline_id = timeline_ids[frame];
            frames[frame].time = times[frame];
        }
        arrays[frame] = 0;
        counts[frame] = AFX_kUnwritten;
    }
    const KX_FaceDetectionSuite1* suite = 0;
    if (sBasicSuite == 0 || sBasicSuite->AcquireSuite(kTalvioPrivateFaceDetectionSuite, 1, (const void**)&suite) != 0)
    {
        outcome->result = -1;
        return;
    }
    outcome->result = suite->detect_faces(0, frames, count, null_outputs ? 0 : arrays, null_outputs ? 0 : counts);
    sBasicSuite->ReleaseSuite(kTalvioPrivateFaceDetectionSuite, 1);
    for (int32_t frame = 0; frame < AFX_kMaxFaceFrames; ++frame)
    {
        outcome->counts[frame] = counts[frame];
        outcome->arrays_set[frame] = arrays[frame] != 0;
        for (int32_t face = 0; face < counts[frame] && face < AFX_kMaxFaces; ++face)
        {
            outcome->faces[frame][face][0] = arrays[frame][face].top;
            outcome->faces[frame][face][1] = arrays[frame][face].left;
            outcome->faces[frame][face][2] = arrays[frame][face].bottom;
            outcome->faces[frame][face][3] = arrays[frame][face].right;
        }
        free(arrays[frame]);
    }
}

AFX_EXPORT KX_Err FaceDetectionMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                                    KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)extra;
    if (command == KX_Cmd_GLOBAL_SETUP)
        sBasicSuite = in_data->basic_suite;
    return Answer(command, in_data, params, output, kPersonSelectionParams, COUNT(kPersonSelectionParams));
}

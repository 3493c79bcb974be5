/* A custom-UI effect for the event tests. It records every event record it receives, answers with the codes and
 * flags the test set in its control block, draws a square into the context's drawing on draw events, and renders
 * every byte of its output as 20 times its "Level" slider. */
#include "CustomUI.h"

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <string.h>

// Tests steer the effect and read back what it saw through this one static block, which nothing in
// this code resets, so counts and answers carry over from one command to the next. EffectMain
// dispatches each command: setup registers the parameters, events go through Event, which calls
// DrawSquare for draws, and renders go to Render. Logging stops when an array is full, but
// commands are still answered.
static CustomUIControl sControl;

// Hands out the live block, not a copy, so a write through the pointer affects the next command.
CustomUIControl* custom_ui_control(void)
{
    return &sControl;
}

// Both sliders share the range 0 to 10 and the default 1. The name must fit in def.name with its
// terminator, since strcpy does not check.
static KX_Err AddSlider(KX_InData* in_data, int32_t id, const char* name, uint32_t flags)
{
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.id = id;
    def.flags = flags;
    strcpy(def.name, name);
    def.u.float_slider.valid_min = 0.0f;
    def.u.float_slider.valid_max = 10.0f;
    def.u.float_slider.slider_min = 0.0f;
    def.u.float_slider.slider_max = 10.0f;
    def.u.float_slider.default_value = 1.0f;
    def.u.float_slider.value = 1.0;
    def.u.float_slider.precision = 2;
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

static KX_Err AddPoint(KX_InData* in_data, int32_t id, const char* name)
{
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_POINT;
    def.id = id;
    strcpy(def.name, name);
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

// Returns 1 only if the fill succeeded, and 0 if a suite, object or fill failed. The suites are
// acquired in nested blocks so that each release matches an acquire that worked.
static int32_t DrawSquare(const KX_InData* in_data, PK_DrawingRef drawing)
{
    const LDBasicSuite* basic = in_data->basic_suite;
    const PK_DrawSuite1* draw = 0;
    const PK_SupplierSuite1* supplier = 0;
    const PK_SurfaceSuite* surface = 0;
    const PK_PathSuite1* paths = 0;
    int32_t drew = 0;
    if (basic->AcquireSuite(kPKDrawSuite, kPKDrawSuiteVersion, (const void**)&draw) != 0)
        return 0;
    if (basic->AcquireSuite(kPKSupplierSuite, kPKSupplierSuiteVersion, (const void**)&supplier) == 0)
    {
        if (basic->AcquireSuite(kPKSurfaceSuite, kPKSurfaceSuiteVersion2, (const void**)&surface) == 0)
        {
            if (basic->AcquireSuite(kPKPathSuite, kPKPathSuiteVersion, (const void**)&paths) == 0)
            {
                // These start null because the && chain below can stop early, and the cleanup then
                // releases only what was created.
                PK_SupplierRef maker = 0;
                PK_SurfaceRef target = 0;
                PK_BrushRef brush = 0;
                PK_PathRef path = 0;
                const float* s = sControl.square;
                if (draw->GetSupplier(drawing, &maker) == 0 && draw->GetSurface(drawing, &target) == 0 &&
                    supplier->NewBrush(maker, &sControl.colour, &brush) == 0 && supplier->NewPath(maker, &path) == 0)
                {
                    // The four floats are two opposite corners: {10, 20, 30, 40} visits (10,20),
                    // (30,20), (30,40) and (10,40) before closing.
                    paths->MoveTo(path, s[0], s[1]);
                    paths->LineTo(path, s[2], s[1]);
                    paths->LineTo(path, s[2], s[3]);
                    paths->LineTo(path, s[0], s[3]);
                    paths->CloseFigure(path);
                    drew = surface->FillPath(target, brush, path, kPKFillRule_Winding) == 0;
                }
                if (path)
                    supplier->ReleaseObject(path);
                if (brush)
                    supplier->ReleaseObject(brush);
                basic->ReleaseSuite(kPKPathSuite, kPKPathSuiteVersion);
            }
            basic->ReleaseSuite(kPKSurfaceSuite, kPKSurfaceSuiteVersion2);
        }
        basic->ReleaseSuite(kPKSupplierSuite, kPKSupplierSuiteVersion);
    }
    basic->ReleaseSuite(kPKDrawSuite, kPKDrawSuiteVersion);
    return drew;
}

static KX_Err Event(KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_EventExtra* extra)
{
    const int32_t type = extra->event_type;
    // The type indexes out_flags, out_data_flags and codes below, so it must be in range before
    // anything else happens.
    if (type < 0 || type >= kCustomUIEventTypes)
        return KX_Err_BAD_ARGUMENT;
    // Null once the log is full; the rest of the function still answers the event, and every later
    // use of seen checks for it.
    CustomUISeen* seen = sControl.event_count < kCustomUIMaxEvents ? &sControl.events[sControl.event_count++] : 0;
    if (seen)
    {
        memset(seen, 0, sizeof *seen);
        // Copied before the overrides below, so the log holds the event as it arrived, not as
        // answered.
        seen->extra = *extra;
        seen->width = in_data->width;
        seen->height = in_data->height;
        seen->num_params = in_data->num_params;
        // -1 lies outside the slider's range of 0 to 10, so it marks a level that was not
        // available.
        seen->level = params && params[kCustomUILevelParam] ? params[kCustomUILevelParam]->u.float_slider.value : -1.0;
        if (extra->context && *extra->context)
        {
            const uint8_t* record = (const uint8_t*)*extra->context;
            // The context is read as raw bytes at fixed offsets; memcpy avoids any alignment or
            // aliasing assumptions.
            memcpy(&seen->context_marker, record, 4);
            memcpy(&seen->context_kind, record + 4, 4);
            memcpy(&seen->context_drawing, record + 48, 8);
        }
    }

    // Zero in mouse_x means leave the event alone, so byte_56 is written only along with a nonzero
    // mouse_x.
    if ((type == KX_Event_CLICK || type == KX_Event_DRAG) && sControl.mouse_x != 0)
    {
        extra->u.mouse.x = sControl.mouse_x;
        extra->u.mouse.byte_56 = sControl.byte_56;
    }
    if (type == KX_Event_CURSOR_QUERY && sControl.cursor != 0)
        extra->u.cursor.cursor = sControl.cursor;
    // A drag_level of 0 means no change, so a test cannot drag the level to exactly 0.
    if (type == KX_Event_DRAG && sControl.drag_level != 0.0 && params && params[kCustomUILevelParam])
    {
        params[kCustomUILevelParam]->u.float_slider.value = sControl.drag_level;
        // The change flag is ORed into id, keeping the bits already there.
        params[kCustomUILevelParam]->id |= KX_ParamChange_VALUE;
    }
    if (type == KX_Event_DRAW && extra->context && *extra->context)
    {
        uint64_t drawing = 0;
        memcpy(&drawing, (const uint8_t*)*extra->context + 48, 8);
        // A zero drawing handle skips the drawing and is logged as drew = 0.
        const int32_t drew = drawing ? DrawSquare(in_data, (PK_DrawingRef)(uintptr_t)drawing) : 0;
        if (seen)
            seen->drew = drew;
    }
    // The event's flags are replaced outright, while the effect-wide flags are ORed in so that
    // bits already set survive.
    extra->out_flags = sControl.out_flags[type];
    out_data->out_flags |= sControl.out_data_flags[type];
    return sControl.codes[type];
}

static void Render(const KX_ParamDef* level, KX_LayerDef* output)
{
    // Level 1 gives 20 and level 10 gives 200; the clamp at 255 matters only from 12.75 up, beyond
    // the slider's range. Adding 0.5 rounds to nearest, so 2.6 becomes 3.
    const double value = level->u.float_slider.value * 20.0;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the value is positive here
    const uint8_t byte = value >= 255.0 ? 255 : value <= 0.0 ? 0 : (uint8_t)(value + 0.5);
    // Rows are stepped by rowbytes but filled for width * 4 bytes, so any padding after a row is
    // left untouched.
    for (int32_t y = 0; y < output->height; ++y)
        memset((uint8_t*)output->data + (intptr_t)y * output->rowbytes, byte, (size_t)output->width * 4);
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP: out_data->out_flags |= KX_OutFlag_CUSTOM_UI; return KX_Err_NONE;
    case KX_Cmd_PARAMS_SETUP:
    {
        // The first failure skips the remaining additions and is the code returned.
        KX_Err err = AddSlider(in_data, kCustomUILevelParam, "Level", KX_ParamFlag_SUPERVISE);
        err = err != KX_Err_NONE ? err : AddSlider(in_data, kCustomUIAmountParam, "Amount", 0);
        return err != KX_Err_NONE ? err : AddPoint(in_data, kCustomUICentreParam, "Centre");
    }
    case KX_Cmd_EVENT: return Event(in_data, out_data, params, (KX_EventExtra*)extra);
    case KX_Cmd_USER_CHANGED_PARAM:
    {
        const KX_UserChangedParamExtra* changed = (const KX_UserChangedParamExtra*)extra;
        // Once the arrays are full, further changes go unrecorded but still get changed_code.
        if (sControl.changed_count < kCustomUIMaxEvents)
        {
            sControl.changed_index[sControl.changed_count] = changed->param_index;
            sControl.changed_level[sControl.changed_count] =
                params && params[kCustomUILevelParam] ? params[kCustomUILevelParam]->u.float_slider.value : -1.0;
            ++sControl.changed_count;
        }
        return sControl.changed_code;
    }
    case KX_Cmd_RENDER: Render(params[kCustomUILevelParam], output); return KX_Err_NONE;
    default: return KX_Err_NONE;
    }
}

/* A plug-in that describes its parameters, looks up its texts and reads a parameter at another time through the
 * in-data's interact block, the way real plug-ins do. It links nothing of the host. */
#include "InteractProbe.h"

#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <string.h>

#define TIME_SCALE 30
#define FOUR_HUNDRED_HOURS_IN_UNITS (400 * 3600 * TIME_SCALE)

static void Name(KX_ParamDef* ioDef, const char* inName)
{
    /* strncpy writes no terminator when the name fills the limit, so the last byte must already be
       zero: callers clear the record first. A longer name is cut. */
    strncpy(ioDef->name, inName, sizeof(ioDef->name) - 1);
}

static void SetupParams(KX_InData* inData, InteractProbe* outProbe)
{
    const KX_InteractCallbacks* cb = &inData->interact;

    KX_ParamDef def;
    memset(&def, 0, sizeof(def));
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.id = INTERACT_AMOUNT_ID;
    Name(&def, "Amount");
    def.u.float_slider.valid_max = 100.0f;
    def.u.float_slider.slider_max = 100.0f;
    outProbe->add_amount_result = cb->add_param(inData->effect_ref, -1, &def);

    /* The record is reused, so it is cleared in full; otherwise the slider's limits would stay in
       the checkbox's definition. */
    memset(&def, 0, sizeof(def));
    def.param_type = KX_Param_CHECKBOX;
    def.id = INTERACT_ENABLED_ID;
    Name(&def, "Enabled");
    outProbe->add_enabled_result = cb->add_param(inData->effect_ref, -1, &def);
    /* The input layer's place is not the plug-in's to fill. */
    outProbe->add_at_zero_result = cb->add_param(inData->effect_ref, 0, &def);

    KX_CustomUIInfo ui;
    memset(&ui, 0, sizeof(ui));
    ui.ui_flags = INTERACT_UI_FLAGS;
    outProbe->register_ui_result = cb->register_ui(inData->effect_ref, &ui);

    /* Tables end with an entry at their count. */
    KX_StringTableEntry entries[3];
    memset(entries, 0, sizeof(entries));
    entries[0].key = "$$$/Interact/Greeting=It#{rsquo}s here";
    entries[1].key = "$$$/Interact/Farewell=Bye";
    entries[2].key = "$$$/Interact/End=End";
    KX_StringTable table;
    memset(&table, 0, sizeof(table));
    table.count = 2;
    table.entries = entries;
    outProbe->greeting = cb->str_lookup(&table, 0);
    outProbe->greeting_again = cb->str_lookup(&table, 0);
    outProbe->at_count = cb->str_lookup(&table, 2);
    outProbe->past_count = cb->str_lookup(&table, 3);
}

/* Relies on an earlier set-up command having declared Amount, and on the effect having been given
   that list since. */
static void Render(KX_InData* inData, InteractProbe* outProbe)
{
    const KX_InteractCallbacks* cb = &inData->interact;
    KX_ParamDef amount;
    /* Cleared first, so a checkout that writes nothing leaves ID 0 and value 0 in the probe
       instead of stack contents. */
    memset(&amount, 0, sizeof(amount));
    /* Index 1 is Amount, as 0 belongs to the input layer. Time 3 at 30 units per second asks for
       0.1 s. */
    outProbe->checkout_result = cb->checkout_param(inData->effect_ref, 1, 3, 1, TIME_SCALE, &amount);
    outProbe->checkout_id = amount.id;
    outProbe->checked_out_amount = amount.u.float_slider.value;
    outProbe->checkin_result = cb->checkin_param(inData->effect_ref, &amount);

    KX_ParamDef late;
    memset(&late, 0, sizeof(late));
    /* 400 * 3600 * 30 is 43,200,000, which fits in 32 bits, so a refusal comes from the length of
       time and not from an overflowing argument. */
    outProbe->late_checkout_result =
        cb->checkout_param(inData->effect_ref, 1, FOUR_HUNDRED_HOURS_IN_UNITS, 1, TIME_SCALE, &late);
    outProbe->abort_result = cb->abort(inData->effect_ref);
    outProbe->audio_result = cb->checkout_layer_audio(inData->effect_ref);
}

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    /* Both commands write through the probe and read the callbacks from the in-data, so neither
       pointer may be null, whatever the command. */
    if (!inData || !extra)
        return KX_Err_BAD_ARGUMENT;
    /* The cast holds only if the caller passed an InteractProbe built from the same header, since
       both sides must agree on its layout. */
    InteractProbe* probe = (InteractProbe*)extra;
    switch (inCommand)
    {
    case KX_Cmd_PARAMS_SETUP: SetupParams(inData, probe); return KX_Err_NONE;
    case KX_Cmd_RENDER: Render(inData, probe); return KX_Err_NONE;
    default: return KX_Err_NONE;
    }
}

/* A plug-in that samples and transforms through the host's callback block, as real plug-ins do, and reports
 * what it got. It links nothing of the host. */
#include "SamplingProbe.h"

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectTransfer.h"

#include <string.h>

/* The lookup hands back a general function pointer. C allows a call only through the function's
   real type, so this signature has to match the host's area sampler exactly. */
typedef KX_Err (*AreaSampler)(KX_ProgressInfo, KX_Fixed, KX_Fixed, const KX_SampleRecord*, KX_Pixel*);

static void Sample(const KX_InData* in_data, SamplingProbe* probe)
{
    const KX_UtilCallbacks* utils = in_data->utils;
    KX_SampleRecord record;
    memset(&record, 0, sizeof(record));
    record.src = probe->source;
    record.x_radius = probe->area_radius;
    record.y_radius = probe->area_radius;
    /* The box is twice the radius on each side, so its area is 4 * r * r, shifted back to 16.16: a
       radius of 65536 gives 262144, four square pixels. The product, 2 to the power 34 here, needs
       64 bits. */
    record.area = (KX_Fixed)(((int64_t)probe->area_radius * probe->area_radius * 4) >> 16);
    /* This first result is assigned and the later ones are ORed in, so one failure among the
       begin, sample and end calls leaves the field nonzero. */
    probe->subpixel_results = utils->begin_sampling(in_data->effect_ref, in_data->quality, 0, &record);
    for (int i = 0; i < SAMPLING_PROBE_POSITIONS; ++i)
        probe->subpixel_results |= utils->subpixel_sample(in_data->effect_ref, probe->positions[i][0],
                                                          probe->positions[i][1], &record, &probe->subpixel[i]);
    KX_AnyFunction function = 0;
    probe->lookup_result =
        utils->get_callback_addr(in_data->effect_ref, KX_Quality_BEST, 0, KX_CallbackSelector_AREA_SAMPLE, &function);
    /* Without a function the loop is skipped and area_results keeps the value it came with. */
    for (int i = 0; i < SAMPLING_PROBE_POSITIONS && function; ++i)
        probe->area_results |= ((AreaSampler)function)(in_data->effect_ref, probe->positions[i][0],
                                                       probe->positions[i][1], &record, &probe->area[i]);
    probe->subpixel_results |= utils->end_sampling(in_data->effect_ref, in_data->quality, 0, &record);
}

static void Transform(const KX_InData* in_data, SamplingProbe* probe)
{
    /* A quarter turn about the destination's top-left corner and a shift back into view. */
    KX_FloatMatrix3 matrix;
    memset(&matrix, 0, sizeof(matrix));
    /* Maps (x, y) to (height - y, x). With a height of 6, the centre (0.5, 0.5) goes to (5.5,
       0.5), the centre of destination pixel (5, 0). Without the shift by the height the picture
       would fall left of the destination. */
    matrix.mat[0][1] = 1.0;
    matrix.mat[1][0] = -1.0;
    matrix.mat[2][0] = (double)probe->source->height;
    matrix.mat[2][2] = 1.0;
    KX_TransferSettings settings;
    memset(&settings, 0, sizeof(settings));
    settings.xfer = KX_Xfer_COPY;
    settings.opacity = 255;
    KX_Rect rect = {0, 0, probe->destination->width, probe->destination->height};
    probe->transform_result = in_data->utils->transform_world(in_data->effect_ref, KX_Quality_BEST, 0, 0, probe->source,
                                                              &settings, 0, &matrix, 1, 1, &rect, probe->destination);
    probe->transform_count_zero_result =
        in_data->utils->transform_world(in_data->effect_ref, KX_Quality_BEST, 0, 0, probe->source, &settings, 0,
                                        &matrix, 0, 1, &rect, probe->destination);
}

KX_Err EffectMain(int32_t cmd, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    /* Other commands succeed without doing anything, and a render without a probe has nowhere to
       report to. */
    if (cmd != KX_Cmd_RENDER || !extra)
        return KX_Err_NONE;
    SamplingProbe* probe = (SamplingProbe*)extra;
    Sample(in_data, probe);
    Transform(in_data, probe);
    return KX_Err_NONE;
}

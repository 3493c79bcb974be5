/* Sampling a world at fractional positions: the record the sampling callbacks and the batch samplers read. Plain
 * C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTSAMPLING_H
#define VANTREL_PLUGIN_EFFECTSAMPLING_H

#include "EffectTransfer.h"
#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* What a sample reads and how a batch of samples is composited. The sampling callbacks read the radii, the area
 * and the source; the batch samplers read the rest. */
typedef struct KX_SampleRecord
{
    KX_Fixed x_radius; /* half width of the area box */
    KX_Fixed y_radius; /* half height of the area box */
    KX_Fixed area;     /* box area in pixels (16.16): the straight area sampler's divisor */
    int32_t reserved0;
    const KX_LayerDef* src;
    int32_t sampler_kind; /* 0: a batch sampler of this record's settings; anything else: none */
    int32_t record_level; /* 1 in the records the host fills */
    int32_t motion_blur;  /* low byte non-zero: average 16 samples along each motion segment */
    KX_TransferSettings xfer_settings;
    const KX_Pixel* mask_row;  /* byte 0 of each entry masks the pixel of the run; null for none */
    const uint8_t* mult_table; /* the multiply table (app selector 2) */
    const uint8_t* div_table;  /* the divide table (app selector 3) */
} KX_SampleRecord;
KX_CHECK_SIZE(KX_SampleRecord, 72);
KX_CHECK_OFFSET(KX_SampleRecord, x_radius, 0);
KX_CHECK_OFFSET(KX_SampleRecord, y_radius, 4);
KX_CHECK_OFFSET(KX_SampleRecord, area, 8);
KX_CHECK_OFFSET(KX_SampleRecord, src, 16);
KX_CHECK_OFFSET(KX_SampleRecord, sampler_kind, 24);
KX_CHECK_OFFSET(KX_SampleRecord, record_level, 28);
KX_CHECK_OFFSET(KX_SampleRecord, motion_blur, 32);
KX_CHECK_OFFSET(KX_SampleRecord, xfer_settings, 36);
KX_CHECK_OFFSET(KX_SampleRecord, mask_row, 48);
KX_CHECK_OFFSET(KX_SampleRecord, mult_table, 56);
KX_CHECK_OFFSET(KX_SampleRecord, div_table, 64);

/* A batch sampler: count destination pixels sampled along start + i * step and composited into them. start and
 * step are (x, y), or (P.x, P.y, Q.x, Q.y), the ends of a motion segment, with motion blur. */
typedef KX_Err (*KX_BatchSampleFunction)(KX_ProgressInfo effect_ref, int32_t count, const KX_Fixed* start,
                                         const KX_Fixed* step, const KX_SampleRecord* params, KX_Pixel* dst);

KX_EXTERN_C_END

#endif

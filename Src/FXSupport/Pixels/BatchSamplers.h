#pragma once
// Batch samplers: a run of destination pixels filled by sampling a source world along a straight path, one 16.16
// step per pixel. The plain samplers composite each sample behind the destination pixel; the transfer samplers
// sample the whole run and composite it with the record's transfer mode. With motion blur each pixel averages 16
// samples along the segment between the two ends it is given. All keep their state on the stack. [any thread]

#include "API/Inc/Plugin/EffectSampling.h"
#include "Src/FXSupport/Pixels/TransferModes.h"

namespace ML {

// The plain samplers, each of the form KX_BatchSampleFunction: 0, or KX_Err_GENERIC after a fault. The count is
// read in 16 bits. Opaque destination pixels are skipped without sampling.
#define VANTREL_DECLARE_BATCH_SAMPLER(inName)                                                                          \
    KX_Err inName(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Fixed* inStart, const KX_Fixed* inStep,       \
                  const KX_SampleRecord* inRecord, KX_Pixel* ioDestination)
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Draft_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Draft_Premul);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Best_Subpixel_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Best_Subpixel_Premul);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Best_Area_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Best_Area_Premul);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Draft_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Draft_Premul);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Best_Subpixel_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Best_Subpixel_Premul);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Best_Area_Straight);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSampleMB_Best_Area_Premul);
/// The transfer samplers with scratch rows of their own; the code of the sampler they run.
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Xfer_Best);
VANTREL_DECLARE_BATCH_SAMPLER(KX_BatchSample_Xfer_Draft);
#undef VANTREL_DECLARE_BATCH_SAMPLER

/// Samples the run into the scratch sample row, never skipping, and composites it with the record's transfer
/// mode and mask row. kTransferErr_RowsRefused for a missing step, destination or record; kTransferErr_UnknownMode
/// before any pixel is written; else the row driver's code. Throws std::bad_alloc when the rows cannot grow.
KX_Err KX_BatchSample_XPlus_Best(KX_ProgressInfo inEffectRef, int32_t inCount, TransferScratchRows& ioScratch,
                                 const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord* inRecord,
                                 KX_Pixel* ioDestination);
KX_Err KX_BatchSample_XPlus_Draft(KX_ProgressInfo inEffectRef, int32_t inCount, TransferScratchRows& ioScratch,
                                  const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord* inRecord,
                                  KX_Pixel* ioDestination);

/// The sampler for a quality (1 best), the straight-alpha mode bit and the record: a transfer sampler for any
/// transfer mode but behind, else the plain sampler of the record's radii and motion blur. KX_Err_NOT_IMPLEMENTED
/// with a null sampler when none fits; KX_Err_BAD_ARGUMENT for a null record or out pointer.
KX_Err FX40CB_get_batch_func(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags,
                             const KX_SampleRecord* inRecord, KX_BatchSampleFunction* outSampler);

} // namespace ML

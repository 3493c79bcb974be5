/* The host's private suites for effects of its own family: background analysis and stabilising, colour matching,
 * masks, and trackers. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTPRIVATESUITES_H
#define VANTREL_PLUGIN_EFFECTPRIVATESUITES_H

#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* "Analysis Host Suite" 2. Results are four-character codes (KX_SuiteErr_..., 0 for success). Slots 6 and 7 are
 * called directly and answer no code; slot 6 returns a host string object and is not declared for C callers. */
typedef struct KX_AnalysisHostSuite2
{
    int32_t (*get_temp_project_path)(void* unused);
    int32_t (*delete_temp_project_path)(void* unused);
    int32_t (*get_drawing_supplier)(void** supplier);
    int32_t (*is_render_queue_rendering)(KX_Boolean* rendering);
    int32_t (*is_fast_saving_mode)(KX_Boolean* fast_saving);
    int32_t (*display_possible_pre_analysis_warnings)(void* unused);
    void* get_stabilizer_error_string;
    void (*log_stabilizer_analytics)(KX_ProgressInfo effect_ref, KX_Boolean success, uint32_t duration_ms,
                                     uint32_t frame_count);
} KX_AnalysisHostSuite2;
KX_CHECK_SIZE(KX_AnalysisHostSuite2, 64);
KX_CHECK_OFFSET(KX_AnalysisHostSuite2, log_stabilizer_analytics, 56);

/* "Stabilizer Host Suite" 7: one slot that answers 0 and does nothing. */
typedef struct KX_StabilizerHostSuite7
{
    int32_t (*mask_effect_world_with_polygon)(void* unused);
} KX_StabilizerHostSuite7;
KX_CHECK_SIZE(KX_StabilizerHostSuite7, 8);

/* "Talvio Private Color Matching Suite" 1. Slots 0 to 2 take no effect reference; their out pointers may be
 * null. set_params hands the match data (a memory handle) and, with reset set, the defaults of the colour
 * parameters to the application as one message; it changes nothing itself. */
typedef struct KX_ColorMatchingSuite1
{
    KX_Err (*switch_to_color_match_mode)(void);
    KX_Err (*is_color_match_mode)(uint32_t* color_match_mode);
    KX_Err (*get_current_reference_frame)(int32_t* timeline_id, int32_t* track_index, int64_t* time);
    KX_Err (*set_params)(KX_ProgressInfo effect_ref, int64_t time, const uint16_t* text, KX_Handle match_data,
                         int32_t reset);
} KX_ColorMatchingSuite1;
KX_CHECK_SIZE(KX_ColorMatchingSuite1, 32);
KX_CHECK_OFFSET(KX_ColorMatchingSuite1, set_params, 24);

/* A rectangle by its edges, for set_alpha_bounds. */
typedef struct KX_MaskBounds
{
    int32_t left, top, right, bottom;
} KX_MaskBounds;
KX_CHECK_SIZE(KX_MaskBounds, 16);

/* "Talvio Private Masking Suite" 1. Parameter indexes count from 1 (the input layer is 0); a negative path
 * index edits the whole value, another one path of a mask with several. A point is inserted on the segment that
 * starts at point_index, at `position` (0 to 1) along it. Edits take effect after the command in progress, as one
 * step the user can undo; outside a command they change nothing. */
typedef struct KX_MaskingSuite1
{
    KX_Err (*add_mask_point_at_point_index)(KX_ProgressInfo effect_ref, uint32_t param_index, int32_t path_index,
                                            uint32_t point_index, float position, KX_Boolean skip_keyframe,
                                            const int64_t* time);
    KX_Err (*delete_mask_point_at_point_index)(KX_ProgressInfo effect_ref, uint32_t param_index, int32_t path_index,
                                               uint32_t point_index, KX_Boolean skip_keyframe, const int64_t* time);
    KX_Err (*add_mask_point)(KX_ProgressInfo effect_ref, uint32_t param_index, int32_t path_index, float x, float y,
                             KX_Boolean skip_keyframe, const int64_t* time);
    KX_Err (*close_mask_shape)(KX_ProgressInfo effect_ref, uint32_t param_index, int32_t path_index,
                               KX_Boolean skip_keyframe, const int64_t* time);
    KX_Err (*convert_ellipse_to_polygon)(KX_ProgressInfo effect_ref, uint32_t param_index, int32_t path_index);
    KX_Err (*set_alpha_bounds)(KX_ProgressInfo effect_ref, const KX_LayerDef* world, const KX_MaskBounds* bounds);
    KX_Err (*update_mask_active_path_index)(KX_ProgressInfo effect_ref, uint32_t param_index, uint32_t path_index);
} KX_MaskingSuite1;
KX_CHECK_SIZE(KX_MaskingSuite1, 56);
KX_CHECK_OFFSET(KX_MaskingSuite1, update_mask_active_path_index, 48);

/* A time as value / scale seconds. */
typedef struct KX_TrackingTime
{
    int64_t value;
    int64_t scale;
} KX_TrackingTime;
KX_CHECK_SIZE(KX_TrackingTime, 16);
KX_CHECK_OFFSET(KX_TrackingTime, scale, 8);

/* One record of a progress handle; `size` bytes of keyframe value follow it, and the next record follows them. */
typedef struct KX_TrackingRecordHeader
{
    int64_t time_value;
    int64_t time_scale;
    uint64_t size;
} KX_TrackingRecordHeader;
KX_CHECK_SIZE(KX_TrackingRecordHeader, 24);
KX_CHECK_OFFSET(KX_TrackingRecordHeader, size, 16);

/* "Talvio Private Tracking Suite" 1 and 2: a tracker's keyframes for one binary parameter, posted to the
 * application's user interface. The host copies the handles' bytes; the plug-in may free them on return. */
typedef struct KX_TrackingSuite1
{
    KX_Err (*tracking_complete)(KX_ProgressInfo effect_ref, uint32_t param_index, const KX_TrackingTime* first_time,
                                KX_Handle first_value, const KX_TrackingTime* second_time, KX_Handle second_value);
    KX_Err (*tracking_progress)(KX_ProgressInfo effect_ref, uint32_t param_index, KX_Handle records, KX_Boolean flag);
} KX_TrackingSuite1;
KX_CHECK_SIZE(KX_TrackingSuite1, 16);
KX_CHECK_OFFSET(KX_TrackingSuite1, tracking_progress, 8);

/* "Talvio Private Person Selection Suite" 1. do_encoding runs the person-selection model over the frames around
 * `time` (ticks, on the clip's timeline) of the effect's clip and starts the selection for that time; it blocks
 * until the nearest frames are done. do_decoding waits for that selection and writes it into `selection`: rows
 * times columns 32-bit values, row by row, the model's last row first. The suite is told no buffer size: the
 * plug-in and the model agree on it. `unused` has no effect. */
typedef struct KX_PersonSelectionSuite1
{
    KX_Err (*do_encoding)(KX_ProgressInfo effect_ref, int64_t time);
    KX_Err (*do_decoding)(KX_ProgressInfo effect_ref, int64_t time, int32_t unused, int32_t* selection);
} KX_PersonSelectionSuite1;
KX_CHECK_SIZE(KX_PersonSelectionSuite1, 16);
KX_CHECK_OFFSET(KX_PersonSelectionSuite1, do_decoding, 8);

KX_EXTERN_C_END

#endif

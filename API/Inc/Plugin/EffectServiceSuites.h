/* Service suites for effect plug-ins: source settings, media files, file registration, the private effect
 * services, stream labels, processor features and the compositing application's suites this host serves as
 * stubs. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTSERVICESUITES_H
#define VANTREL_PLUGIN_EFFECTSERVICESUITES_H

#include "EffectSuites.h"
#include "EffectWorld.h"
#include "LegacySDK.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* "KX Source Settings Suite" 1 and 2; version 1 carries only the first slot, the other is null. The command block
 * is passed to the importer of the clip's media and comes back rewritten in place. */
typedef struct KX_SourceSettingsSuite2
{
    KX_Err (*perform_source_settings_command)(KX_ProgressInfo effect_ref, void* command_block, uint32_t block_size);
    KX_Err (*set_is_source_settings_effect)(KX_ProgressInfo effect_ref, KX_Boolean is_source_settings);
} KX_SourceSettingsSuite2;
KX_CHECK_SIZE(KX_SourceSettingsSuite2, 16);

/* "KX Media Rendering Suite" 1 and 2 (one table). Times are seconds as a fraction; paths are in the system code
 * page. */
typedef struct KX_MediaRenderingSuite1
{
    KX_Err (*render_frame_from_file)(KX_ProgressInfo effect_ref, const char* path, const KX_RationalScale* time,
                                     KX_LayerDef* world);
    KX_Err (*get_file_video_bounds)(KX_ProgressInfo effect_ref, const char* path, int32_t* width, int32_t* height,
                                    uint32_t* pixel_aspect_num, uint32_t* pixel_aspect_den);
    /* -1 draft, 0 to 4 from lowest to highest */
    KX_Err (*get_actual_quality_for_render)(KX_ProgressInfo effect_ref, int32_t* quality);
} KX_MediaRenderingSuite1;
KX_CHECK_SIZE(KX_MediaRenderingSuite1, 24);

/* "KX File Registration Suite" 1: the editing application manages a file for the effect. The arguments after the
 * basic suite belong to the application and are passed on unchanged. */
typedef struct KX_FileRegistrationSuite1
{
    KX_Err (*register_file_for_host_management)(KX_ProgressInfo effect_ref, const LDBasicSuite* basic_suite,
                                                const void* a, void* b, uintptr_t c, uint32_t d, uint32_t e);
    KX_Err (*get_registered_file_path)(KX_ProgressInfo effect_ref, const LDBasicSuite* basic_suite, const void* a,
                                       void* b, int32_t n);
    KX_Err (*unregister_host_managed_file)(KX_ProgressInfo effect_ref, const LDBasicSuite* basic_suite, const void* a);
} KX_FileRegistrationSuite1;
KX_CHECK_SIZE(KX_FileRegistrationSuite1, 24);

/* The editing application's own file registration suite, which the one above forwards to with the effect's
 * callback instance ID. A negative result is a failure. */
#define kTalvioFileRegistrationSuite "Talvio File Registration Suite" /* 1 */
typedef struct TalvioFileRegistrationSuite1
{
    int32_t (*register_file)(int32_t instance_id, const void* a, void* b, uintptr_t c, uint32_t d, uint32_t e);
    int32_t (*get_registered_file_path)(int32_t instance_id, const void* a, void* b, int32_t n);
    int32_t (*unregister_file)(int32_t instance_id, const void* a);
} TalvioFileRegistrationSuite1;
KX_CHECK_SIZE(TalvioFileRegistrationSuite1, 24);

/* "KX FX Private Effect Suite" 3, 5 and 6 (one table). Buffer sizes are in bytes. */
#define KX_PrivateEffect_BAD_ARGUMENT ((KX_Err)0x80000001u) /* a null output, or node ID 0 */
typedef struct KX_PrivateEffectSuite3
{
    KX_Err (*register_for_idle_events)(KX_ProgressInfo effect_ref);   /* not implemented */
    KX_Err (*unregister_for_idle_events)(KX_ProgressInfo effect_ref); /* does nothing */
    KX_Err (*utf16_to_multibyte_string)(const uint16_t* text, int32_t buffer_size, char* buffer);
    KX_Err (*key_string_to_utf16_string)(const char* text_or_key, int32_t buffer_size, uint16_t* buffer);
    /* a new handle holding the display name, UTF-16 with its terminator; the caller disposes of it */
    KX_Err (*get_effect_name)(KX_ProgressInfo effect_ref, TlHandle* name);
    KX_Err (*get_current_state_async)(KX_ProgressInfo effect_ref); /* not implemented */
    KX_Err (*push_single_idle_event)(KX_ProgressInfo effect_ref);
    KX_Err (*set_sequence_data_needs_serialization)(KX_ProgressInfo effect_ref);
    KX_Err (*get_effect_node_id)(KX_ProgressInfo effect_ref, uint32_t* node_id);
    KX_Err (*get_effect_ref)(int32_t node_id, KX_ProgressInfo* effect_ref);
} KX_PrivateEffectSuite3;
KX_CHECK_SIZE(KX_PrivateEffectSuite3, 80);
KX_CHECK_OFFSET(KX_PrivateEffectSuite3, get_effect_name, 32);
KX_CHECK_OFFSET(KX_PrivateEffectSuite3, get_effect_ref, 72);

/* "Effect Stream Label Suite" 1. Labels are compared byte for byte. */
typedef struct KX_EffectStreamLabelSuite1
{
    KX_Err (*add_stream_label)(KX_ProgressInfo effect_ref, const char* label);
    KX_Err (*clear_stream_labels)(KX_ProgressInfo effect_ref);
    KX_Err (*current_render_matches_stream_label)(KX_ProgressInfo effect_ref, const char* label, KX_Boolean* matches);
} KX_EffectStreamLabelSuite1;
KX_CHECK_SIZE(KX_EffectStreamLabelSuite1, 24);

/* "FX CPU Data Suite" 1: what the processor offers. */
typedef struct KX_CPUDataSuite1
{
    KX_Err (*allow_mmx_if_available)(KX_Boolean* allowed);
    KX_Err (*allow_sse_if_available)(KX_Boolean* allowed);
    KX_Err (*allow_sse2_if_available)(KX_Boolean* allowed);
    KX_Err (*allow_sse3_if_available)(KX_Boolean* allowed);
} KX_CPUDataSuite1;
KX_CHECK_SIZE(KX_CPUDataSuite1, 32);

/* "KX FX Adv App Suite" 1: eight functions and two null slots. */
typedef struct KX_FXAdvAppSuite1
{
    KX_Err (*set_project_dirty)(void);
    KX_Err (*save_project)(void);
    KX_Err (*save_background_state)(void);
    KX_Err (*force_foreground)(void);
    KX_Err (*restore_background_state)(void);
    KX_Err (*refresh_all_windows)(void);                            /* does nothing */
    KX_Err (*info_draw_text)(const char* line1, const char* line2); /* does nothing */
    KX_Err (*info_draw_color)(KX_Pixel color);
    void* reserved[2];
} KX_FXAdvAppSuite1;
KX_CHECK_SIZE(KX_FXAdvAppSuite1, 80);

/* The time display of "FXGP Proj Suite" 8, written whole. */
typedef struct KX_FXGPTimeDisplay
{
    uint8_t display_mode;      /* 1: frames; 0: timecode */
    uint8_t frames_per_second; /* of the timecode */
    uint8_t drop_frame;        /* 1: drop-frame timecode */
    uint8_t reserved[9];
} KX_FXGPTimeDisplay;
KX_CHECK_SIZE(KX_FXGPTimeDisplay, 12);
KX_CHECK_OFFSET(KX_FXGPTimeDisplay, drop_frame, 2);

/* Slot counts of the stub suites, whose slots all answer 515 but for the two of the project suite. */
#define KX_FXAdvItemSuite1_SLOTS 5
#define KX_FXAdvTimeSuite1_SLOTS 4
#define FXGP_MemorySuite1_SLOTS 8
#define FXGP_StreamSuite4_SLOTS 20
#define FXGP_KeyframeSuite1_SLOTS 16
#define FXGP_EffectSuite1_SLOTS 16
#define FXGP_UtilitySuite3_SLOTS 9
#define FXGP_KXInterfaceSuite1_SLOTS 5
#define FXGP_PersistentDataSuite3_SLOTS 17
#define FXGP_ProjSuite8_SLOTS 14

/* The two answering slots of "FXGP Proj Suite" 8. */
#define FXGP_ProjSuite8_GET_NUM_PROJECTS 0
#define FXGP_ProjSuite8_GET_PROJECT_TIME_DISPLAY 6
typedef KX_Err (*FXGP_GetNumProjectsFunction)(int32_t* count);
typedef KX_Err (*FXGP_GetProjectTimeDisplayFunction)(uint64_t project, KX_FXGPTimeDisplay* display);

KX_EXTERN_C_END

#endif

#pragma once
// What a plug-in finds in the utility callback block of its in-data record, slot by slot.

#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/ColorCallbacks.h"
#include "Src/FXSupport/Pixels/ConvolveCallback.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/FillCallback.h"
#include "Src/FXSupport/Pixels/GaussianBlur.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/TransferModes.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"
#include "Src/FXSupport/Pixels/WorldTransform.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <cstddef>
#include <cstring>
#include <map>

namespace VantrelTest {

template <class Function>
KX_AnyFunction AsAny(Function* inFunction)
{
    return reinterpret_cast<KX_AnyFunction>(inFunction);
}

/// The function in each filled slot, by byte offset; every other slot is null. Draft quality is also what a
/// new in-data record carries.
inline std::map<size_t, KX_AnyFunction> ExpectedUtilityCallbacks(bool inBestQuality)
{
    std::map<size_t, KX_AnyFunction> expected = {
        {0, AsAny(&ML::FX40CB_begin_sampling)},
        {8, AsAny(&ML::FX40CB_subpixel_sample_nnsample)},
        {16, AsAny(&ML::FX40CB_subpixel_sample_nnsample)},
        {32, AsAny(&ML::FX40CB_end_sampling)},
        {152, AsAny(&ML::FX40CB_transform_world)},
        {72, AsAny(&ML::FX40CB_fill)},
        {88, AsAny(&ML::FX40CB_iterate)},
        {112, AsAny(&ML::FX40CB_new_world)},
        {120, AsAny(&ML::FX40CB_dispose_world)},
        {128, AsAny(&ML::FX40CB_iterate_origin)},
        {136, AsAny(&ML::FX40CB_iterate_lut)},
        {144, AsAny(&ML::FX40CB_transfer_rect)},
        {160, AsAny(&ML::FX40CB_host_new_handle)},
        {168, AsAny(&ML::FX40CB_host_lock_handle)},
        {176, AsAny(&ML::FX40CB_host_unlock_handle)},
        {184, AsAny(&ML::FX40CB_host_dispose_handle)},
        {192, AsAny(&ML::FX40CB_get_callback_addr)},
        {200, AsAny(&ML::FX40CB_app)},
        {208, AsAny(&ML::FX40CB_ANSI_atan)},
        {216, AsAny(&ML::FX40CB_ANSI_atan2)},
        {224, AsAny(&ML::FX40CB_ANSI_ceil)},
        {232, AsAny(&ML::FX40CB_ANSI_cos)},
        {240, AsAny(&ML::FX40CB_ANSI_exp)},
        {248, AsAny(&ML::FX40CB_ANSI_fabs)},
        {256, AsAny(&ML::FX40CB_ANSI_floor)},
        {264, AsAny(&ML::FX40CB_ANSI_fmod)},
        {272, AsAny(&ML::FX40CB_ANSI_hypot)},
        {280, AsAny(&ML::FX40CB_ANSI_log)},
        {288, AsAny(&ML::FX40CB_ANSI_log10)},
        {296, AsAny(&ML::FX40CB_ANSI_pow)},
        {304, AsAny(&ML::FX40CB_ANSI_sin)},
        {312, AsAny(&ML::FX40CB_ANSI_sqrt)},
        {320, AsAny(&ML::FX40CB_ANSI_tan)},
        {328, AsAny(&ML::FX40CB_ANSI_sprintf)},
        {336, AsAny(&ML::FX40CB_ANSI_strcpy)},
        {344, AsAny(&ML::FX40CB_ANSI_asin)},
        {352, AsAny(&ML::FX40CB_ANSI_acos)},
        {432, AsAny(&ML::FX40CB_get_platform_data)},
        {440, AsAny(&ML::FX40CB_host_get_handle_size)},
        {448, AsAny(&ML::FX40CB_iterate_origin_non_clip_src)},
        {456, AsAny(&ML::FX40CB_iterate_generic)},
        {464, AsAny(&ML::FX40CB_host_resize_handle)},
        {528, AsAny(&ML::FX90_CB_GetPixelData8)},
        {536, AsAny(&ML::FX90_CB_GetPixelData16)},
        {40, AsAny(&ML::FX40CB_composite_rect_draft_straight)},
        {48, AsAny(&ML::FX40CB_blend_straight)},
        {56, AsAny(&ML::FX40CB_convolve)},
        {64, AsAny(&ML::FX40CB_copy_draft)},
        {96, AsAny(&ML::FX40CB_premultiply)},
        {104, AsAny(&ML::FX40CB_premultiply_color)},
        {368, AsAny(&ML::FX40CB_RGBtoHLS_straight)},
        {376, AsAny(&ML::FX40CB_HLStoRGB_straight)},
        {384, AsAny(&ML::FX40CB_RGBtoYIQ_straight)},
        {392, AsAny(&ML::FX40CB_YIQtoRGB_straight)},
        {400, AsAny(&ML::FX40CB_Luminance_straight)},
        {408, AsAny(&ML::FX40CB_Hue_straight)},
        {416, AsAny(&ML::FX40CB_Lightness_straight)},
        {424, AsAny(&ML::FX40CB_Saturation_straight)},
        {80, AsAny(&ML::FX40CB_gaussian_kernel)},
    };
    if (inBestQuality)
    {
        expected[8] = AsAny(&ML::FX40CB_subpixel_sample_straight);
        expected[16] = AsAny(&ML::FX40CB_area_sample_straight);
        expected[40] = AsAny(&ML::FX40CB_composite_rect_best_straight);
        expected[64] = AsAny(&ML::FX40CB_copy_best_straight);
    }
    return expected;
}

/// The function in the slot at inOffset of a block.
inline KX_AnyFunction SlotAt(const KX_UtilCallbacks& inBlock, size_t inOffset)
{
    KX_AnyFunction slot;
    std::memcpy(&slot, reinterpret_cast<const char*>(&inBlock) + inOffset, sizeof(slot));
    return slot;
}

} // namespace VantrelTest

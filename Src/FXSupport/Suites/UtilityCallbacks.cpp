/*
 * Gives plug-ins the host's utility functions in two ways: as a block of pointers in their
 * in-data, and by selector number through a lookup that also picks a variant by quality and alpha
 * mode. The block is first filled for draft quality, and a separate step re-points just the slots
 * that depend on quality. The lookup builds four variants for the requested selector, picks one
 * and keeps no state. Two further callbacks write host data through an untyped pointer, whose real
 * type depends on the selector.
 */
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include "Platform/AppSupport/Application.h"
#include "Platform/PluginLoader/LibraryModule.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/ColorCallbacks.h"
#include "Src/FXSupport/Pixels/ConvolveCallback.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/FillCallback.h"
#include "Src/FXSupport/Pixels/GaussianBlur.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/TransferModes.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"
#include "Src/FXSupport/Pixels/WorldTransform.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace ML {

namespace {

// Brings functions of different signatures to one pointer type so that they fit in one table. The
// result may be called only after a cast back to the function's real type, which the plug-in has
// to know from the selector it asked for.
template <class Function>
KX_AnyFunction AsAny(Function* inFunction)
{
    return reinterpret_cast<KX_AnyFunction>(inFunction);
}

// The forms of one callback: by quality, and by whether the plug-in's pixels are straight or premultiplied.
struct CallbackVariants
{
    // The field order matters, because the helpers below fill the struct by position: draft
    // premultiplied, draft straight, best premultiplied, best straight. Swapping two fields would
    // hand out the wrong variant without a compile error. The null defaults let an empty object
    // stand for a selector without a function.
    KX_AnyFunction mDraftPremultiplied = nullptr;
    KX_AnyFunction mDraftStraight = nullptr;
    KX_AnyFunction mBestPremultiplied = nullptr;
    KX_AnyFunction mBestStraight = nullptr;

    // With inBest true and inStraight false this gives mBestPremultiplied; with both false,
    // mDraftPremultiplied. The result is null when the object was left empty.
    KX_AnyFunction Pick(bool inBest, bool inStraight) const
    {
        if (inBest)
            return inStraight ? mBestStraight : mBestPremultiplied;
        return inStraight ? mDraftStraight : mDraftPremultiplied;
    }
};

// For a function that has neither quality nor alpha forms: all four slots hold it, so Pick gives
// it for every combination.
CallbackVariants Always(KX_AnyFunction inFunction)
{
    return {inFunction, inFunction, inFunction, inFunction};
}

// A callback whose quality does not matter: premultiplied and straight.
CallbackVariants ByAlpha(KX_AnyFunction inPremultiplied, KX_AnyFunction inStraight)
{
    // The pair is repeated for draft and best, so Pick(false, true) and Pick(true, true) both give
    // inStraight.
    return {inPremultiplied, inStraight, inPremultiplied, inStraight};
}

// The copy: the mosaic effect gets copies of its own, whose hard edges it relies on.
CallbackVariants CopyVariants(bool inMosaic)
{
    // In draft the alpha mode makes no difference, as both draft slots hold one function.
    if (inMosaic)
        return {AsAny(&FX40CB_MOSAIC_copy_draft), AsAny(&FX40CB_MOSAIC_copy_draft), AsAny(&FX40CB_copy_best_premul),
                AsAny(&FX40CB_MOSAIC_copy_best_straight)};
    return {AsAny(&FX40CB_copy_draft), AsAny(&FX40CB_copy_draft), AsAny(&FX40CB_copy_best_premul),
            AsAny(&FX40CB_copy_best_straight)};
}

// Only the copy asks which effect is calling; a reference with bad markers is no mosaic.
bool IsMosaic(KX_ProgressInfo inEffectRef)
{
    // A lookup without an effect reference is allowed and gets the general copy.
    if (!inEffectRef)
        return false;
    FXEffectReference* effect = hostcall_detail::CheckEffectRef(inEffectRef);
    return effect && effect->IsMosaicEffect();
}

// Empty for a selector the host has no function for.
CallbackVariants VariantsFor(int32_t inSelector)
{
    // KX_CallbackSelector_COPY has no case because its answer depends on the calling effect.
    // FX40CB_get_callback_addr handles it before it comes here; passed to this function, it would
    // end in the default case.
    switch (inSelector)
    {
    case KX_CallbackSelector_APP: return Always(AsAny(&FX40CB_app));
    case KX_CallbackSelector_GAUSSIAN_VALUE: return Always(AsAny(&KXp_GaussianValue));
    case KX_CallbackSelector_FAST_BLUR:
        return {AsAny(&FX40CB_fast_blur_premul), AsAny(&FX40CB_fast_blur_straight), AsAny(&FX40CB_fast_blur_premul),
                AsAny(&FX40CB_fast_blur_straight)};
    case KX_CallbackSelector_GAUSSIAN_KERNEL: return Always(AsAny(&FX40CB_gaussian_kernel));
    case KX_CallbackSelector_INSERT_PLANES: return Always(AsAny(&FX40CB_insert_planes));
    case KX_CallbackSelector_EXTRACT_PLANES: return Always(AsAny(&FX40CB_extract_planes));
    case KX_CallbackSelector_PAINT_SPOT: return Always(AsAny(&FX40CB_paint_spot));
    case KX_CallbackSelector_FILL: return Always(AsAny(&FX40CB_fill));
    case KX_CallbackSelector_ITERATE: return Always(AsAny(&FX40CB_iterate));
    case KX_CallbackSelector_NEW_WORLD: return Always(AsAny(&FX40CB_new_world));
    case KX_CallbackSelector_DISPOSE_WORLD: return Always(AsAny(&FX40CB_dispose_world));
    case KX_CallbackSelector_ITERATE_ORIGIN: return Always(AsAny(&FX40CB_iterate_origin));
    case KX_CallbackSelector_ITERATE_LUT: return Always(AsAny(&FX40CB_iterate_lut));
    case KX_CallbackSelector_ITERATE_ORIGIN_NON_CLIP_SRC: return Always(AsAny(&FX40CB_iterate_origin_non_clip_src));
    // Here each of the four combinations has a function of its own.
    case KX_CallbackSelector_COMPOSITE_RECT:
        return {AsAny(&FX40CB_composite_rect_draft_premul), AsAny(&FX40CB_composite_rect_draft_straight),
                AsAny(&FX40CB_composite_rect_best_premul), AsAny(&FX40CB_composite_rect_best_straight)};
    case KX_CallbackSelector_BLEND: return ByAlpha(AsAny(&FX40CB_blend_premul), AsAny(&FX40CB_blend_straight));
    case KX_CallbackSelector_CONVOLVE: return Always(AsAny(&FX40CB_convolve));
    case KX_CallbackSelector_PREMULTIPLY: return Always(AsAny(&FX40CB_premultiply));
    case KX_CallbackSelector_PREMULTIPLY_COLOR: return Always(AsAny(&FX40CB_premultiply_color));
    case KX_CallbackSelector_RGB_TO_HLS:
        return ByAlpha(AsAny(&FX40CB_RGBtoHLS_premul), AsAny(&FX40CB_RGBtoHLS_straight));
    case KX_CallbackSelector_HLS_TO_RGB:
        return ByAlpha(AsAny(&FX40CB_HLStoRGB_premul), AsAny(&FX40CB_HLStoRGB_straight));
    case KX_CallbackSelector_RGB_TO_YIQ:
        return ByAlpha(AsAny(&FX40CB_RGBtoYIQ_premul), AsAny(&FX40CB_RGBtoYIQ_straight));
    case KX_CallbackSelector_YIQ_TO_RGB:
        return ByAlpha(AsAny(&FX40CB_YIQtoRGB_premul), AsAny(&FX40CB_YIQtoRGB_straight));
    case KX_CallbackSelector_LUMINANCE:
        return ByAlpha(AsAny(&FX40CB_Luminance_premul), AsAny(&FX40CB_Luminance_straight));
    case KX_CallbackSelector_HUE: return ByAlpha(AsAny(&FX40CB_Hue_premul), AsAny(&FX40CB_Hue_straight));
    case KX_CallbackSelector_LIGHTNESS:
        return ByAlpha(AsAny(&FX40CB_Lightness_premul), AsAny(&FX40CB_Lightness_straight));
    case KX_CallbackSelector_SATURATION:
        return ByAlpha(AsAny(&FX40CB_Saturation_premul), AsAny(&FX40CB_Saturation_straight));
    case KX_CallbackSelector_TRANSFER_RECT: return Always(AsAny(&FX40CB_transfer_rect));
    case KX_CallbackSelector_BEGIN_SAMPLING: return Always(AsAny(&FX40CB_begin_sampling));
    // The lookup knows nothing of inHighQualitySampling, so a draft request gets the nearest-pixel
    // sampler even for an effect whose subpixel_sample slot holds the bilinear one.
    case KX_CallbackSelector_SUBPIXEL_SAMPLE:
        return {AsAny(&FX40CB_subpixel_sample_nnsample), AsAny(&FX40CB_subpixel_sample_nnsample),
                AsAny(&FX40CB_subpixel_sample_premul), AsAny(&FX40CB_subpixel_sample_straight)};
    // Draft area sampling is answered with the nearest-pixel sampler of the case above.
    // SetQualityCallbacks stores that function in the area_sample slot without a cast, so the two
    // kinds of sampler share a signature.
    case KX_CallbackSelector_AREA_SAMPLE:
        return {AsAny(&FX40CB_subpixel_sample_nnsample), AsAny(&FX40CB_subpixel_sample_nnsample),
                AsAny(&FX40CB_area_sample_premul), AsAny(&FX40CB_area_sample_straight)};
    case KX_CallbackSelector_END_SAMPLING: return Always(AsAny(&FX40CB_end_sampling));
    case KX_CallbackSelector_TRANSFORM_WORLD: return Always(AsAny(&FX40CB_transform_world));
    // All four pointers stay null, which the caller turns into KX_Err_NOT_IMPLEMENTED.
    default: return {};
    }
}

// Relies on the writing selectors being consecutive. A selector newly placed inside this range
// would make FX40CB_app fetch a pointer and then, without a case of its own, write the sine
// table's address.
bool WritesThroughPointer(int32_t inAppSelector)
{
    return inAppSelector >= KX_AppSelector_HOST_ID && inAppSelector <= KX_AppSelector_SINE_TABLE_ALT;
}

// Writes the table's address, not its contents, so outAddress has to point at a pointer variable.
// On failure that variable is left untouched.
KX_Err WriteTable(const void* inTable, void* outAddress)
{
    // No table before start-up or after shut-down: the plug-in is told there is no memory for it.
    if (!inTable)
        return KX_Err_OUT_OF_MEMORY;
    *static_cast<const void**>(outAddress) = inTable;
    return KX_Err_NONE;
}

// The module of the effect, empty without a reference; a reference with bad markers gives outValid false.
FXEffectModuleRef ModuleOf(KX_ProgressInfo inEffectRef, bool& outValid)
{
    // The flag tells apart two cases that both return an empty module: no reference at all, which
    // is valid, and a reference with bad markers, which is not. The caller answers the first with
    // success and the second with an error.
    outValid = true;
    if (!inEffectRef)
        return {};
    FXEffectReference* effect = hostcall_detail::CheckEffectRef(inEffectRef);
    outValid = effect != nullptr;
    return effect ? effect->GetModule() : FXEffectModuleRef();
}

// The module must not be empty; the caller has checked that.
KX_Err WritePluginPath(const FXEffectModuleRef& inModule, void* outBuffer)
{
    // The size counts bytes after the code-page conversion, not UTF-16 units, and one more is
    // copied for the terminator: a path of 20 bytes writes 21.
    const std::string path = MF::UTF16ToCodePageMultiByte(inModule->GetPlugin()->GetFullPath());
    // The interface carries no length: the plug-in promises room for the longest path and its terminator.
    std::memcpy(outBuffer, path.c_str(), path.size() + 1);
    return KX_Err_NONE;
}

KX_Err WriteLibraryHandle(const FXEffectModuleRef& inModule, void* outHandle)
{
    // The shared pointer keeps the library's object alive while its native handle is read. The
    // plug-in receives a raw handle and no share in the ownership. A module without a loaded
    // library writes null and still answers KX_Err_NONE.
    const std::shared_ptr<VSB::Module> library = inModule->GetLoadedLibrary();
    *static_cast<void**>(outHandle) = library ? library->GetNativeModule() : nullptr;
    return KX_Err_NONE;
}

} // namespace

void InstallUtilCallbacks(KX_UtilCallbacks& outCallbacks)
{
    // Clears the whole block first, so that a slot not assigned below reads as null and not as
    // whatever the memory held before.
    outCallbacks = KX_UtilCallbacks{};
    outCallbacks.fill = &FX40CB_fill;
    outCallbacks.gaussian_kernel = &FX40CB_gaussian_kernel;
    outCallbacks.iterate = &FX40CB_iterate;
    outCallbacks.new_world = &FX40CB_new_world;
    outCallbacks.dispose_world = &FX40CB_dispose_world;
    outCallbacks.iterate_origin = &FX40CB_iterate_origin;
    outCallbacks.iterate_lut = &FX40CB_iterate_lut;
    outCallbacks.transfer_rect = &FX40CB_transfer_rect;
    outCallbacks.host_new_handle = &FX40CB_host_new_handle;
    outCallbacks.host_lock_handle = &FX40CB_host_lock_handle;
    outCallbacks.host_unlock_handle = &FX40CB_host_unlock_handle;
    outCallbacks.host_dispose_handle = &FX40CB_host_dispose_handle;
    // The block carries the lookup itself, which is how a plug-in reaches variants that have no
    // slot here, such as the premultiplied blend.
    outCallbacks.get_callback_addr = &FX40CB_get_callback_addr;
    outCallbacks.app = &FX40CB_app;
    outCallbacks.ansi_atan = &FX40CB_ANSI_atan;
    outCallbacks.ansi_atan2 = &FX40CB_ANSI_atan2;
    outCallbacks.ansi_ceil = &FX40CB_ANSI_ceil;
    outCallbacks.ansi_cos = &FX40CB_ANSI_cos;
    outCallbacks.ansi_exp = &FX40CB_ANSI_exp;
    outCallbacks.ansi_fabs = &FX40CB_ANSI_fabs;
    outCallbacks.ansi_floor = &FX40CB_ANSI_floor;
    outCallbacks.ansi_fmod = &FX40CB_ANSI_fmod;
    outCallbacks.ansi_hypot = &FX40CB_ANSI_hypot;
    outCallbacks.ansi_log = &FX40CB_ANSI_log;
    outCallbacks.ansi_log10 = &FX40CB_ANSI_log10;
    outCallbacks.ansi_pow = &FX40CB_ANSI_pow;
    outCallbacks.ansi_sin = &FX40CB_ANSI_sin;
    outCallbacks.ansi_sqrt = &FX40CB_ANSI_sqrt;
    outCallbacks.ansi_tan = &FX40CB_ANSI_tan;
    outCallbacks.ansi_sprintf = &FX40CB_ANSI_sprintf;
    outCallbacks.ansi_strcpy = &FX40CB_ANSI_strcpy;
    outCallbacks.ansi_asin = &FX40CB_ANSI_asin;
    outCallbacks.ansi_acos = &FX40CB_ANSI_acos;
    outCallbacks.get_platform_data = &FX40CB_get_platform_data;
    outCallbacks.host_get_handle_size = &FX40CB_host_get_handle_size;
    outCallbacks.host_resize_handle = &FX40CB_host_resize_handle;
    outCallbacks.iterate_origin_non_clip_src = &FX40CB_iterate_origin_non_clip_src;
    outCallbacks.iterate_generic = &FX40CB_iterate_generic;
    outCallbacks.get_pixel_data8 = &FX90_CB_GetPixelData8;
    outCallbacks.get_pixel_data16 = &FX90_CB_GetPixelData16;
    // Where a function comes in straight and premultiplied forms, the block holds the straight
    // one; the premultiplied form is reached through get_callback_addr.
    outCallbacks.composite_rect = &FX40CB_composite_rect_draft_straight;
    outCallbacks.blend = &FX40CB_blend_straight;
    outCallbacks.convolve = &FX40CB_convolve;
    outCallbacks.copy = &FX40CB_copy_draft;
    outCallbacks.premultiply = &FX40CB_premultiply;
    outCallbacks.premultiply_color = &FX40CB_premultiply_color;
    outCallbacks.RGBtoHLS = &FX40CB_RGBtoHLS_straight;
    outCallbacks.HLStoRGB = &FX40CB_HLStoRGB_straight;
    outCallbacks.RGBtoYIQ = &FX40CB_RGBtoYIQ_straight;
    outCallbacks.YIQtoRGB = &FX40CB_YIQtoRGB_straight;
    outCallbacks.Luminance = &FX40CB_Luminance_straight;
    outCallbacks.Hue = &FX40CB_Hue_straight;
    outCallbacks.Lightness = &FX40CB_Lightness_straight;
    outCallbacks.Saturation = &FX40CB_Saturation_straight;
    outCallbacks.begin_sampling = &FX40CB_begin_sampling;
    outCallbacks.end_sampling = &FX40CB_end_sampling;
    outCallbacks.transform_world = &FX40CB_transform_world;
    // Has to follow the clearing above. It fills subpixel_sample and area_sample, which no line
    // above sets, and stores the same draft composite and copy again.
    SetQualityCallbacks(outCallbacks, false, false);
}

// Changes four slots and leaves the rest alone, so it can be repeated whenever the quality
// changes, on a block that InstallUtilCallbacks has filled.
void SetQualityCallbacks(KX_UtilCallbacks& ioCallbacks, bool inBest, bool inHighQualitySampling)
{
    // With inBest false and inHighQualitySampling true, this slot alone leaves draft: the area
    // sampler, composite and copy below follow inBest only.
    ioCallbacks.subpixel_sample =
        inBest || inHighQualitySampling ? &FX40CB_subpixel_sample_straight : &FX40CB_subpixel_sample_nnsample;
    ioCallbacks.area_sample = inBest ? &FX40CB_area_sample_straight : &FX40CB_subpixel_sample_nnsample;
    ioCallbacks.composite_rect = inBest ? &FX40CB_composite_rect_best_straight : &FX40CB_composite_rect_draft_straight;
    // Nothing here knows which effect owns the block, so it gets the general copies; the mosaic
    // ones come from FX40CB_get_callback_addr.
    ioCallbacks.copy = inBest ? &FX40CB_copy_best_straight : &FX40CB_copy_draft;
}

KX_Err FX40CB_get_callback_addr(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags,
                                int32_t inSelector, KX_AnyFunction* outFunction)
{
    return HostCall("ML::FX40CB_get_callback_addr", Required(outFunction), [&]() -> KX_Err {
        // Any value other than KX_Quality_DRAFT counts as best, unknown ones included.
        const bool best = inQuality != KX_Quality_DRAFT;
        // The other mode bits are ignored.
        const bool straight = (inModeFlags & KX_CallbackMode_STRAIGHT_ALPHA) != 0;
        // The effect reference is looked at for the copy alone, so the other selectors are
        // answered even with a null or invalid one.
        const CallbackVariants variants =
            inSelector == KX_CallbackSelector_COPY ? CopyVariants(IsMosaic(inEffectRef)) : VariantsFor(inSelector);
        *outFunction = variants.Pick(best, straight);
        // The output has been written on both paths, so after a failed lookup the plug-in finds
        // null there and not an old pointer.
        return *outFunction ? KX_Err_NONE : KX_Err_NOT_IMPLEMENTED;
    });
}

KX_Err FX40CB_get_platform_data(KX_ProgressInfo inEffectRef, uint32_t inSelector, void* outData)
{
    return HostCall("ML::FX40CB_get_platform_data", Required(outData), [&]() -> KX_Err {
        // The main window belongs to no effect, so this is answered before the reference is looked
        // at.
        if (inSelector == KX_PlatformData_MAIN_WINDOW)
        {
            *static_cast<void**>(outData) = GetMainWindow();
            return KX_Err_NONE;
        }
        const bool wantsPath =
            inSelector == KX_PlatformData_PLUGIN_PATH || inSelector == KX_PlatformData_PLUGIN_PATH_ALT;
        // Unknown selectors are refused before the module is looked up; otherwise a call without a
        // reference would answer KX_Err_NONE for them.
        if (!wantsPath && inSelector != KX_PlatformData_LIBRARY_HANDLE)
            return KX_Err_BAD_ARGUMENT;
        bool valid = true;
        const FXEffectModuleRef module = ModuleOf(inEffectRef, valid);
        if (!valid)
            return KX_Err_BAD_ARGUMENT;
        // Success without a write: outData keeps what the plug-in put there, so a plug-in that
        // wants to notice this case has to preset it.
        if (!module)
            return KX_Err_NONE;
        return wantsPath ? WritePluginPath(module, outData) : WriteLibraryHandle(module, outData);
    });
}

KX_Err FX40CB_app(KX_ProgressInfo, int32_t inSelector, ...)
{
    if (!WritesThroughPointer(inSelector))
        return KX_Err_NONE;
    // Only the selectors that write come with a pointer; reading one for the others would read past the call.
    va_list args;
    // The pointer is fetched outside the lambda because va_start works only in the variadic
    // function itself. The lambda is a function of its own and captures the plain pointer.
    va_start(args, inSelector);
    void* out = va_arg(args, void*);
    va_end(args);

    return HostCall("ML::FX40CB_app", Required(out), [&]() -> KX_Err {
        switch (inSelector)
        {
        // Writes 32 bits, while the table selectors write a whole pointer, so the plug-in's
        // variable has to match the selector it passes.
        case KX_AppSelector_HOST_ID: *static_cast<uint32_t*>(out) = kFX40HostID; return KX_Err_NONE;
        case KX_AppSelector_MULTIPLY_TABLE: return WriteTable(GetFX40MultTable(), out);
        case KX_AppSelector_DIVIDE_TABLE: return WriteTable(GetFX40DivTable(), out);
        default: // both sine selectors
            return WriteTable(GetFX40SineTable(), out);
        }
    });
}

} // namespace ML

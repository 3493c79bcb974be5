#pragma once
// The utility callbacks every in-data record points to, and the lookup that hands out the same functions by
// number. Plug-ins call them on renderer threads, many at once; none takes a lock, and none lets an exception
// out.

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectProtocol.h"

#include <cstdint>

namespace ML {

/// Fills a new in-data object's block: every callback the host has, the draft variants in the slots that
/// follow the render quality, null elsewhere. [the owner's thread]
void InstallUtilCallbacks(KX_UtilCallbacks& outCallbacks);
/// Points the slots that follow the render quality (sampling, composite, copy) at that quality's functions:
/// nearest pixel and the draft composite and copy in draft, except that an effect asking for high-quality
/// sampling gets the bilinear sampler in draft too. [the owner's thread]
void SetQualityCallbacks(KX_UtilCallbacks& ioCallbacks, bool inBest, bool inHighQualitySampling);

/// The function for inSelector, chosen by quality (0 draft, else best) and the straight-alpha mode bit; null and
/// KX_Err_NOT_IMPLEMENTED for a selector without one; KX_Err_BAD_ARGUMENT for a null outFunction.
KX_Err FX40CB_get_callback_addr(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags,
                                int32_t inSelector, KX_AnyFunction* outFunction);
/// Host identification and the shared tables, written through the one pointer after inSelector (see
/// KX_AppSelector); KX_Err_OUT_OF_MEMORY when a table is not built, KX_Err_BAD_ARGUMENT for a null pointer.
/// Other selectors write nothing and answer 0.
KX_Err FX40CB_app(KX_ProgressInfo inEffectRef, int32_t inSelector, ...);
/// Platform data (see KX_PlatformDataSelector) written to outData: the main window, the plug-in's path in the
/// system code page with its terminator, or its library's handle. Without an effect reference or a module the
/// plug-in selectors write nothing and answer 0; unknown selectors and a null outData answer KX_Err_BAD_ARGUMENT.
KX_Err FX40CB_get_platform_data(KX_ProgressInfo inEffectRef, uint32_t inSelector, void* outData);
/// The value selector 1 of the app callback writes; the same on every call.
inline constexpr uint32_t kFX40HostID = 0x56544C48; // "VTLH"

// Memory handles of the editing SDK.
/// Null on failure, and for a size the handle functions cannot hold.
KX_Handle FX40CB_host_new_handle(uint64_t inSize);
/// Locks the handle and gives its block; null for a null handle.
void* FX40CB_host_lock_handle(KX_Handle inHandle);
void FX40CB_host_unlock_handle(KX_Handle inHandle);
void FX40CB_host_dispose_handle(KX_Handle inHandle);
/// 0 for a null handle.
int32_t FX40CB_host_get_handle_size(KX_Handle inHandle);
/// The handle functions' 16-bit result, sign-extended; KX_Err_BAD_ARGUMENT for a null ioHandle.
KX_Err FX40CB_host_resize_handle(uint32_t inNewSize, KX_Handle* ioHandle);

// The C library, for plug-ins that link none.
double FX40CB_ANSI_atan(double inX);
double FX40CB_ANSI_atan2(double inY, double inX);
double FX40CB_ANSI_ceil(double inX);
double FX40CB_ANSI_cos(double inX);
double FX40CB_ANSI_exp(double inX);
double FX40CB_ANSI_fabs(double inX);
double FX40CB_ANSI_floor(double inX);
double FX40CB_ANSI_fmod(double inX, double inY);
/// The plain square root of x * x + y * y, unscaled: plug-ins may rely on its overflow.
double FX40CB_ANSI_hypot(double inX, double inY);
double FX40CB_ANSI_log(double inX);
double FX40CB_ANSI_log10(double inX);
double FX40CB_ANSI_pow(double inX, double inY);
double FX40CB_ANSI_sin(double inX);
double FX40CB_ANSI_sqrt(double inX);
double FX40CB_ANSI_tan(double inX);
/// Formats into outBuffer with no length limit; the characters written, or -1 on a formatting error or a null
/// buffer or format.
int32_t FX40CB_ANSI_sprintf(char* outBuffer, const char* inFormat, ...);
/// Copies inSource with its terminator; a null source or destination copies nothing. Returns outDestination.
char* FX40CB_ANSI_strcpy(char* outDestination, const char* inSource);
double FX40CB_ANSI_asin(double inX);
double FX40CB_ANSI_acos(double inX);

/// The profile Gaussian kernels are built from: 1 at 0, falling to about 0.0002 at 1, and 0 beyond 1. Negative
/// values go through the same formula.
double KXp_GaussianValue(double inX);

} // namespace ML

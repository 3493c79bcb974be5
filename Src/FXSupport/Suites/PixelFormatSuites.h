#pragma once
// The pixel format, background frame and transition suites. Declarations hold for the whole effect type: they
// are kept by the effect's module and shared by every instance. No locks: plug-ins declare during set-up.

#include "API/Inc/Plugin/EffectPixelSuites.h"

namespace ML {

/// Appends a format the effect renders (duplicates kept). KX_Err_BAD_ARGUMENT for an invalid reference.
KX_Err FXKOTA_AddSupportedPixelFormat(KX_ProgressInfo inEffectRef, uint32_t inPixelFormat);
/// Empties the list; the effect then renders 8-bit ARGB only. Nothing for a module that is gone.
KX_Err FXKOTA_ClearSupportedPixelFormats(KX_ProgressInfo inEffectRef);
/// Not implemented: KX_Err_NOT_IMPLEMENTED whatever they are given.
KX_Err FXKOTA_NewWorldOfPixelFormat(KX_ProgressInfo inEffectRef, uint32_t inWidth, uint32_t inHeight, uint32_t inFlags,
                                    uint32_t inPixelFormat, KX_LayerDef* outWorld);
KX_Err FXKOTA_DisposeWorld(KX_ProgressInfo inEffectRef, KX_LayerDef* ioWorld);
/// The SDK format of the frame behind the world. KX_Err_BAD_ARGUMENT for a null world or output.
KX_Err FXKOTA_GetPixelFormat(const KX_LayerDef* inWorld, uint32_t* outPixelFormat);
/// Black, white, or a colour, as one pixel of the format; KX_Err_BAD_ARGUMENT when the frame library cannot.
KX_Err FXKOTA_GetBlackForPixelFormat(uint32_t inPixelFormat, void* outPixel);
KX_Err FXKOTA_GetWhiteForPixelFormat(uint32_t inPixelFormat, void* outPixel);
KX_Err FXKOTA_ConvertColorToPixelFormattedData(uint32_t inPixelFormat, float inAlpha, float inRed, float inGreen,
                                               float inBlue, void* outPixel);

/// Adds a (mode, format) pair the effect composites onto a background itself; a mode above KX_XFER_NUM_MODES
/// answers KX_Err_GENERIC and adds nothing.
KX_Err FXKOTA_AddSupportedBackgroundTransferMode(KX_ProgressInfo inEffectRef, int32_t inTransferMode,
                                                 uint32_t inPixelFormat);
/// The background frame of the running render, which marks it used, and its mode; a null world and -1 outside
/// a render. KX_Err_BAD_ARGUMENT for an invalid reference or a null output.
KX_Err FXKOTA_GetBackgroundFrame(KX_ProgressInfo inEffectRef, KX_LayerDef** outWorld, int32_t* outTransferMode);

/// Store the effect type's transition parameters (0 for none), replacing earlier ones; nothing for a module
/// that is gone.
KX_Err FXKOTA_RegisterTransitionInputParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex);
KX_Err FXKOTA_RegisterTransitionStartParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex);
KX_Err FXKOTA_RegisterTransitionEndParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex);

/// The suite tables.
extern const KX_PixelFormatSuite1 kPixelFormatSuite1;
extern const KX_BackgroundFrameSuite1 kBackgroundFrameSuite1;
extern const KX_TransitionSuite2 kTransitionSuite1;
extern const KX_TransitionSuite2 kTransitionSuite2;

} // namespace ML

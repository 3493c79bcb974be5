/*
 * Serves the pixel format, background frame and transition suites. Declarations, meaning supported
 * formats, background transfer modes and transition parameters, go through ModuleWideHostCall to
 * the module shared by all instances of the effect type. Questions about a world, a pixel value or
 * the current background frame go through HostCall and change nothing in the module. Pixel formats
 * are translated between the SDK's codes and the frame library's wherever they cross this
 * boundary.
 */
#include "Src/FXSupport/Suites/PixelFormatSuites.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/ModuleWideCall.h"

namespace ML {

namespace {

using ModuleRef = zumcore::classref::InterfaceRef<FXVideoFilterModule>;

// Zero and positive results count as success; the particular negative code is lost.
KX_Err FromFrameLibrary(int32_t inResult)
{
    return inResult < 0 ? KX_Err_BAD_ARGUMENT : KX_Err_NONE;
}

// Names which of the module's three transition indices a call replaces; the other two are kept.
enum class TransitionParam
{
    Input,
    Start,
    End,
};

// The module takes its three indices only together, so the two not being set are read back and
// passed in again. With 1, 2 and 3 stored, setting Start to 7 stores 1, 7 and 3. That lets a
// plug-in register them in any order.
void SetTransitionParam(const ModuleRef& inModule, TransitionParam inWhich, int32_t inIndex)
{
    // With the module gone there is nowhere to keep the index, and the call passes without effect.
    if (!inModule)
        return;
    // The module counts unsigned, so a negative index arrives as a large one: -1 becomes
    // 4294967295.
    const auto index = static_cast<uint32_t>(inIndex);
    inModule->SetTransitionParams(inWhich == TransitionParam::Input ? index : inModule->GetTransitionInputParam(),
                                  inWhich == TransitionParam::Start ? index : inModule->GetTransitionStartParam(),
                                  inWhich == TransitionParam::End ? index : inModule->GetTransitionEndParam());
}

} // namespace

KX_Err FXKOTA_AddSupportedPixelFormat(KX_ProgressInfo inEffectRef, uint32_t inPixelFormat)
{
    return ModuleWideHostCall("ML::FXKOTA_AddSupportedPixelFormat", inEffectRef, [&](const ModuleRef& inModule) {
        // A declaration that cannot be kept must not pass as kept: a missing module throws here.
        inModule->AddSupportedPixelFormat(MF::SDKToBEPixelFormat(inPixelFormat));
    });
}

KX_Err FXKOTA_ClearSupportedPixelFormats(KX_ProgressInfo inEffectRef)
{
    return ModuleWideHostCall("ML::FXKOTA_ClearSupportedPixelFormats", inEffectRef, [&](const ModuleRef& inModule) {
        // Unlike adding a format, clearing has nothing to lose when the module is gone, so that
        // case is let through quietly.
        if (inModule)
            inModule->ClearSupportedPixelFormats();
    });
}

// Present so that the table has a callable function in this place; a plug-in gets an error code
// and its world is not touched.
KX_Err FXKOTA_NewWorldOfPixelFormat(KX_ProgressInfo, uint32_t, uint32_t, uint32_t, uint32_t, KX_LayerDef*)
{
    return KX_Err_NOT_IMPLEMENTED;
}

// Refuses like FXKOTA_NewWorldOfPixelFormat, so neither half of the pair does anything.
KX_Err FXKOTA_DisposeWorld(KX_ProgressInfo, KX_LayerDef*)
{
    return KX_Err_NOT_IMPLEMENTED;
}

// Needs no effect reference, since the format is read from the frame behind the world.
KX_Err FXKOTA_GetPixelFormat(const KX_LayerDef* inWorld, uint32_t* outPixelFormat)
{
    return HostCall("ML::FXKOTA_GetPixelFormat", Required(inWorld, outPixelFormat),
                    [&] { *outPixelFormat = MF::BEToSDKPixelFormat(VF::GetKXWorldVideoFramePixelType(inWorld)); });
}

// The format decides how much is written to outPixel, and no size is passed, so the caller must
// provide room for a pixel of that format.
KX_Err FXKOTA_GetBlackForPixelFormat(uint32_t inPixelFormat, void* outPixel)
{
    return HostCall("ML::FXKOTA_GetBlackForPixelFormat", Required(outPixel), [&] {
        return FromFrameLibrary(VF::GetBlackForPixelFormat(MF::SDKToBEPixelFormat(inPixelFormat), outPixel));
    });
}

KX_Err FXKOTA_GetWhiteForPixelFormat(uint32_t inPixelFormat, void* outPixel)
{
    return HostCall("ML::FXKOTA_GetWhiteForPixelFormat", Required(outPixel), [&] {
        return FromFrameLibrary(VF::GetWhiteForPixelFormat(MF::SDKToBEPixelFormat(inPixelFormat), outPixel));
    });
}

// Alpha comes first, before red, green and blue, and is passed on in that order. As with black and
// white, outPixel must have room for what the format needs.
KX_Err FXKOTA_ConvertColorToPixelFormattedData(uint32_t inPixelFormat, float inAlpha, float inRed, float inGreen,
                                               float inBlue, void* outPixel)
{
    return HostCall("ML::FXKOTA_ConvertColorToPixelFormattedData", Required(outPixel), [&] {
        return FromFrameLibrary(VF::ConvertColorToPixelFormattedData(MF::SDKToBEPixelFormat(inPixelFormat), inAlpha,
                                                                     inRed, inGreen, inBlue, outPixel));
    });
}

// Each call declares one pairing of transfer mode and pixel format. There is no test for a missing
// module, so that case fails as it does for a supported pixel format.
KX_Err FXKOTA_AddSupportedBackgroundTransferMode(KX_ProgressInfo inEffectRef, int32_t inTransferMode,
                                                 uint32_t inPixelFormat)
{
    return ModuleWideHostCall("ML::FXKOTA_AddSupportedBackgroundTransferMode", inEffectRef,
                              [&](const ModuleRef& inModule) {
                                  // A negative mode reads as a large one, which the module refuses like any mode out of
                                  // range.
                                  inModule->AddSupportedBackgroundTransferMode(static_cast<uint32_t>(inTransferMode),
                                                                               MF::SDKToBEPixelFormat(inPixelFormat));
                              });
}

// Both answers come from the calling instance, not from the module, so they can differ between
// instances of one effect type.
KX_Err FXKOTA_GetBackgroundFrame(KX_ProgressInfo inEffectRef, KX_LayerDef** outWorld, int32_t* outTransferMode)
{
    return HostCall("ML::FXKOTA_GetBackgroundFrame", inEffectRef, Required(outWorld, outTransferMode),
                    [&](FXEffectReference& effect) {
                        *outWorld = effect.GetBackgroundFrame();
                        *outTransferMode = effect.GetBackgroundTransferMode();
                    });
}

// Changes the input index alone; a start or end index registered earlier survives.
KX_Err FXKOTA_RegisterTransitionInputParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex)
{
    return ModuleWideHostCall("ML::FXKOTA_RegisterTransitionInputParam", inEffectRef, [&](const ModuleRef& inModule) {
        SetTransitionParam(inModule, TransitionParam::Input, inParamIndex);
    });
}

KX_Err FXKOTA_RegisterTransitionStartParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex)
{
    return ModuleWideHostCall("ML::FXKOTA_RegisterTransitionStartParam", inEffectRef, [&](const ModuleRef& inModule) {
        SetTransitionParam(inModule, TransitionParam::Start, inParamIndex);
    });
}

KX_Err FXKOTA_RegisterTransitionEndParam(KX_ProgressInfo inEffectRef, int32_t inParamIndex)
{
    return ModuleWideHostCall("ML::FXKOTA_RegisterTransitionEndParam", inEffectRef, [&](const ModuleRef& inModule) {
        SetTransitionParam(inModule, TransitionParam::End, inParamIndex);
    });
}

// Filled by position, two entries to a row, so an entry has to stay in its place even when its
// function is not implemented.
const KX_PixelFormatSuite1 kPixelFormatSuite1 = {
    &FXKOTA_AddSupportedPixelFormat, &FXKOTA_ClearSupportedPixelFormats,
    &FXKOTA_NewWorldOfPixelFormat,   &FXKOTA_DisposeWorld,
    &FXKOTA_GetPixelFormat,          &FXKOTA_GetBlackForPixelFormat,
    &FXKOTA_GetWhiteForPixelFormat,  &FXKOTA_ConvertColorToPixelFormattedData,
};

const KX_BackgroundFrameSuite1 kBackgroundFrameSuite1 = {
    &FXKOTA_AddSupportedBackgroundTransferMode,
    &FXKOTA_GetBackgroundFrame,
};

// Version 1 has the length of version 2, with the functions version 2 adds left null.
const KX_TransitionSuite2 kTransitionSuite1 = {&FXKOTA_RegisterTransitionInputParam, nullptr, nullptr};
// The first entry is the same function as in version 1, so input indices registered through either
// version end up in the same module setting.
const KX_TransitionSuite2 kTransitionSuite2 = {
    &FXKOTA_RegisterTransitionInputParam,
    &FXKOTA_RegisterTransitionStartParam,
    &FXKOTA_RegisterTransitionEndParam,
};

} // namespace ML

/*
 * Fills the two function tables at the end with calls that check their arguments, do one job
 * through the frame library or the host, and turn its failures into KX_Err_BAD_ARGUMENT. Rendering
 * a file settles ratio and time first, renders into a frame of its own, and only then copies into
 * the plug-in's world. The three registration calls share one path, which finds the effect's
 * callback instance ID, acquires the application's suite for the length of the call and forwards
 * the arguments unchanged.
 */
#include "Src/FXSupport/Suites/MediaFileSuites.h"

#include "API/Inc/Filter/RenderFile.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::PixelAspectRatio;
using zummediatypes::TickTime;

/// HostCall for these two suites, whose callers are told a missing effect reference as a bad argument, like any
/// other missing argument, rather than as a caught exception.
template <size_t N, class Body>
KX_Err MediaHostCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, RequiredArgs inRequired, Body&& inBody)
{
    if (!inEffectRef)
        return KX_Err_BAD_ARGUMENT;
    return HostCall(inName, inEffectRef, inRequired, std::forward<Body>(inBody));
}

/// The ratio a world asks for; one it does not state comes from the render, one it leaves open is square.
PixelAspectRatio RatioForWorld(const KX_LayerDef& inWorld, KX_ProgressInfo inEffectRef)
{
    PixelAspectRatio ratio;
    // A zero denominator marks the ratio as unstated. Only this branch looks into the effect, so a
    // world that states its ratio is served without the reference being validated here.
    if (inWorld.pixel_aspect_den == 0)
    {
        // Unknown is the failure answer of this function; the caller turns it into a bad argument.
        if (!FXEffectReference::IsValidEffectRef(inEffectRef))
            return zummediatypes::kPixelAspectRatio_Unknown;
        ratio = FXEffectReference::FromProgressInfo(inEffectRef).GetRenderState().GetPixelAspectRatio();
    }
    else
    {
        ratio =
            PixelAspectRatio(static_cast<int>(inWorld.pixel_aspect_num), static_cast<int>(inWorld.pixel_aspect_den));
    }
    // Replacing an unknown ratio here, whether from the world or the render, keeps that value free
    // to mean an invalid reference and nothing else.
    if (ratio == zummediatypes::kPixelAspectRatio_Unknown || ratio == zummediatypes::kPixelAspectRatio_Any)
        return zummediatypes::kPixelAspectRatio_Square;
    return ratio;
}

/// The tick time of seconds as a fraction; none for a zero denominator or a time past the tick range.
std::optional<TickTime> TicksOf(const KX_RationalScale& inTime)
{
    // Tested before the division. One half, for example, gives 0.5 seconds and so half of
    // kTicksPerSecond.
    if (inTime.den == 0)
        return std::nullopt;
    const double seconds = double(inTime.num) / double(inTime.den);
    if (seconds == 0.0)
        return TickTime();
    const double ticks = seconds * double(zummediatypes::kTicksPerSecond);
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double kTickLimit = 9223372036854775808.0;
    // Written as a negated less-than so that a NaN, which fails every comparison, would be refused
    // as well. The test has to come before the cast, because converting an out-of-range double to
    // an integer is undefined.
    if (!(std::fabs(ticks) < kTickLimit))
        return std::nullopt;
    // The cast drops any fraction of a tick, rounding towards zero.
    return TickTime(static_cast<int64_t>(ticks));
}

// Every check and the rendering itself come before the copy, so a failure in those steps is
// reported before CopyRect is asked to write to the world.
KX_Err FXKOTA_RenderFrameFromFile(KX_ProgressInfo inEffectRef, const char* inPath, const KX_RationalScale* inTime,
                                  KX_LayerDef* ioWorld)
{
    return HostCall("ML::FXKOTA_RenderFrameFromFile", Required(inEffectRef, inPath, inTime, ioWorld), [&]() -> KX_Err {
        const PixelAspectRatio ratio = RatioForWorld(*ioWorld, inEffectRef);
        if (ratio == zummediatypes::kPixelAspectRatio_Unknown)
            return KX_Err_BAD_ARGUMENT;
        const std::optional<TickTime> time = TicksOf(*inTime);
        if (!time)
            return KX_Err_BAD_ARGUMENT;
        // The file is rendered at the world's own size: a world of 1920 by 1080 asks for 0, 0,
        // 1920, 1080.
        const zumcore::geom::RectT<int> area{0, 0, ioWorld->width, ioWorld->height};
        InterfaceRef<MF::IVideoFrame> rendered;
        // A result that reports success but brings no frame counts as a failure too, since the
        // copy below reads the frame's bounds.
        if (RenderFrameFromFile(MF::CodePageMultiByteToUTF16(inPath), *time, area, ratio, rendered) < 0 || !rendered)
            return KX_Err_BAD_ARGUMENT;
        // The copy works between frames, not on the world's pixels directly, so a world with no
        // frame behind it cannot be filled.
        const InterfaceRef<MF::IVideoFrame> mapped = VF::GetKXWorldFrameMapping(ioWorld);
        if (!mapped)
            return KX_Err_BAD_ARGUMENT;
        const int32_t copied =
            VF::VideoFrameManipulators::CopyRect(rendered, rendered->GetBounds(), mapped, mapped->GetBounds(),
                                                 zummediatypes::kRenderQuality_High, VF::kCopyMode_WholeFrame);
        // A world left as it was must not pass for a rendered one.
        return copied < 0 ? KX_Err_BAD_ARGUMENT : KX_Err_NONE;
    });
}

KX_Err FXKOTA_GetFileVideoBounds(KX_ProgressInfo inEffectRef, const char* inPath, int32_t* outWidth, int32_t* outHeight,
                                 uint32_t* outRatioNumerator, uint32_t* outRatioDenominator)
{
    return MediaHostCall("ML::FXKOTA_GetFileVideoBounds", inEffectRef,
                         Required(inPath, outWidth, outHeight, outRatioNumerator, outRatioDenominator),
                         [&](FXEffectReference&) -> KX_Err {
                             // The answers are collected in locals, so the plug-in's four outputs
                             // are written together on success and left alone when the file cannot
                             // be read.
                             int width = 0;
                             int height = 0;
                             PixelAspectRatio ratio;
                             if (GetFileVideoBounds(MF::CodePageMultiByteToUTF16(inPath), width, height, ratio) < 0)
                                 return KX_Err_BAD_ARGUMENT;
                             *outWidth = width;
                             *outHeight = height;
                             *outRatioNumerator = static_cast<uint32_t>(ratio.GetNumerator());
                             *outRatioDenominator = static_cast<uint32_t>(ratio.GetDenominator());
                             return KX_Err_NONE;
                         });
}

// The render's own quality number is not handed out; PluginQualityForRender translates it first.
KX_Err FXKOTA_GetActualQualityForRender(KX_ProgressInfo inEffectRef, int32_t* outQuality)
{
    return MediaHostCall("ML::FXKOTA_GetActualQualityForRender", inEffectRef, Required(outQuality),
                         [&](FXEffectReference& inEffect) {
                             *outQuality = PluginQualityForRender(inEffect.GetRenderState().GetQuality());
                         });
}

/// The editing application's file registration suite, acquired for one call and released after it.
class HostFileRegistration
{
public:
    // Only a reference to the basic suite is kept, so that suite must outlive this object. Failing
    // to acquire raises nothing; Get() then answers null, and the caller has to test it.
    explicit HostFileRegistration(const LDBasicSuite& inBasicSuite) : mBasicSuite(inBasicSuite)
    {
        const void* table = nullptr;
        if (mBasicSuite.AcquireSuite(kTalvioFileRegistrationSuite, kVersion, &table) == 0)
            mSuite = static_cast<const TalvioFileRegistrationSuite1*>(table);
    }
    // mSuite doubles as the record that a release is owed, so a suite that was not acquired is not
    // released.
    ~HostFileRegistration()
    {
        if (mSuite)
            mBasicSuite.ReleaseSuite(kTalvioFileRegistrationSuite, kVersion);
    }
    // A copy would release the same acquisition a second time.
    HostFileRegistration(const HostFileRegistration&) = delete;
    HostFileRegistration& operator=(const HostFileRegistration&) = delete;

    // The table is for use only while this object lives, because the destructor gives the suite
    // back.
    const TalvioFileRegistrationSuite1* Get() const { return mSuite; }

private:
    // One constant serves both acquire and release, which must name the same version to stay
    // paired.
    static constexpr int32_t kVersion = 1;
    const LDBasicSuite& mBasicSuite;
    const TalvioFileRegistrationSuite1* mSuite = nullptr;
};

/// The shared steps of the three forwards: the effect's callback instance ID, the host's suite, its answer.
template <size_t N, class Forward>
KX_Err ForwardFileCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, const LDBasicSuite* inBasicSuite,
                       RequiredArgs inRequired, Forward&& inForward)
{
    // The basic suite joins the forward's own required arguments, because the body dereferences it
    // without another test.
    return MediaHostCall(inName, inEffectRef, RequiredArgs(inBasicSuite && bool(inRequired)),
                         [&](FXEffectReference& inEffect) -> KX_Err {
                             // An ID of zero stands for no instance, and is refused before the
                             // host's suite is acquired.
                             const int32_t instanceID = inEffect.GetCallbackInstanceID();
                             if (instanceID == 0)
                                 return KX_Err_BAD_ARGUMENT;
                             // Held as a local so that the suite stays acquired while inForward
                             // runs and is released on every way out, an exception included.
                             const HostFileRegistration host(*inBasicSuite);
                             if (!host.Get())
                                 return KX_Err_BAD_ARGUMENT;
                             // The application's own codes are not passed on: any failure reads as a bad argument.
                             return inForward(*host.Get(), instanceID) < 0 ? KX_Err_BAD_ARGUMENT : KX_Err_NONE;
                         });
}

// Only inA and inB must be non-null; the three numbers go to the host unchecked.
KX_Err FXKOTA_RegisterFileForHostManagement(KX_ProgressInfo inEffectRef, const LDBasicSuite* inBasicSuite,
                                            const void* inA, void* inB, uintptr_t inC, uint32_t inD, uint32_t inE)
{
    return ForwardFileCall("ML::FXKOTA_RegisterFileForHostManagement", inEffectRef, inBasicSuite, Required(inA, inB),
                           [&](const TalvioFileRegistrationSuite1& inSuite, int32_t inID) {
                               return inSuite.register_file(inID, inA, inB, inC, inD, inE);
                           });
}

KX_Err FXKOTA_GetRegisteredFilePath(KX_ProgressInfo inEffectRef, const LDBasicSuite* inBasicSuite, const void* inA,
                                    void* ioB, int32_t inN)
{
    // Besides the two pointers, inN may not be zero; a plain null check would not cover that,
    // hence the condition written out.
    return ForwardFileCall("ML::FXKOTA_GetRegisteredFilePath", inEffectRef, inBasicSuite,
                           RequiredArgs(inA && ioB && inN != 0),
                           [&](const TalvioFileRegistrationSuite1& inSuite, int32_t inID) {
                               return inSuite.get_registered_file_path(inID, inA, ioB, inN);
                           });
}

KX_Err FXKOTA_UnregisterHostManagedFile(KX_ProgressInfo inEffectRef, const LDBasicSuite* inBasicSuite, const void* inA)
{
    return ForwardFileCall(
        "ML::FXKOTA_UnregisterHostManagedFile", inEffectRef, inBasicSuite, Required(inA),
        [&](const TalvioFileRegistrationSuite1& inSuite, int32_t inID) { return inSuite.unregister_file(inID, inA); });
}

} // namespace

// Entries are matched to the struct's members by position, so their order must follow the
// interface.
const KX_MediaRenderingSuite1 kMediaRenderingSuite1 = {
    &FXKOTA_RenderFrameFromFile,
    &FXKOTA_GetFileVideoBounds,
    &FXKOTA_GetActualQualityForRender,
};

const KX_FileRegistrationSuite1 kFileRegistrationSuite1 = {
    &FXKOTA_RegisterFileForHostManagement,
    &FXKOTA_GetRegisteredFilePath,
    &FXKOTA_UnregisterHostManagedFile,
};

// Maps -1 to itself, 0 and 1 both to 0, and 2 to 5 one step down, to 1 to 4. Since two render
// qualities share 0, the mapping cannot be reversed.
int32_t PluginQualityForRender(int32_t inRenderQuality)
{
    constexpr int32_t kDraft = -1;
    switch (inRenderQuality)
    {
    case kDraft: return kDraft;
    case 0:
    case 1: return 0;
    case 2:
    case 3:
    case 4:
    case 5: return inRenderQuality - 1;
    // Values outside -1 to 5, such as 6 or -2, read as 0.
    default: return 0;
    }
}

} // namespace ML

// What the renderer asks before it schedules an effect: whether it changes nothing at a time, so that it can be
// skipped, and whether fully opaque pixels stay fully opaque, so that the layers below need not be drawn. The
// plug-in's flags answer for most effects; Motion, Opacity and Procamp are answered from their values.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "Platform/Project/Component.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ML {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

using ParamRef = InterfaceRef<BE::IComponentParam>;
template <class T>
using Range = MF::KeyframeRange<T, MF::Keyframe<T>>;
using Point = MF::PointValue;

/// The span that stands for all time: one hundred hours either side of zero.
constexpr int64_t kWholeRangeTicks = 91445760000000000;
constexpr TickTime kRangeStart(-kWholeRangeTicks);
constexpr TickTime kRangeEnd(kWholeRangeTicks);

/// Values at which each effect leaves its layer as it is.
constexpr Point kCentre{0.5, 0.5};
constexpr float kFullScale = 100.0f;
constexpr float kNoRotation = 0.0f;
/// Anti-flicker this small blurs less than the pixels' own precision.
constexpr double kMotionAntiFlickerLimit = 3.0 / 262144.0;
constexpr float kFullOpacity = 100.0f;
/// Opacity's blend mode that draws the layer over what is below.
constexpr int32_t kNormalBlendMode = 18;
constexpr float kNeutralBrightness = 0.0f;
constexpr float kNeutralContrast = 100.0f;
constexpr float kNeutralHue = 0.0f;
constexpr float kNeutralSaturation = 100.0f;
constexpr double kPercent = 100.0;

constexpr uint32_t kOpacityFilter_OpacityIndex = 0;
constexpr uint32_t kOpacityFilter_BlendModeIndex = 1;

/// The value types of Motion's first parameters, in order.
constexpr std::array<MF::ParamValueType, 7> kMotionValueTypes{
    MF::kParamValueType_Point, MF::kParamValueType_Float, MF::kParamValueType_Float,  MF::kParamValueType_Bool,
    MF::kParamValueType_Float, MF::kParamValueType_Point, MF::kParamValueType_Double,
};

bool HasType(const BE::ComponentParamVector& inParams, uint32_t inIndex, MF::ParamValueType inType)
{
    return inIndex < inParams.size() && inParams[inIndex] && inParams[inIndex]->GetValueType() == inType;
}

template <class T>
T ValueAt(const ParamRef& inParam, const TickTime& inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

template <class T>
Range<T> WholeRange(const ParamRef& inParam)
{
    Range<T> range;
    inParam->GetKeyframes(kRangeStart, kRangeEnd, range);
    return range;
}

/// Whether the parameter holds inValue at all times: before its first keyframe, after its last and at each. A
/// NaN holds nothing.
template <class T>
bool AlwaysEquals(const ParamRef& inParam, const T& inValue)
{
    const Range<T> range = WholeRange<T>(inParam);
    if (!(range.GetStartValue() == inValue) || !(range.GetEndValue() == inValue))
        return false;
    return std::all_of(range.GetKeyframes().begin(), range.GetKeyframes().end(),
                       [&](const MF::Keyframe<T>& inKeyframe) { return inKeyframe.GetValue() == inValue; });
}

bool HasMotionLayout(const BE::ComponentParamVector& inParams)
{
    if (inParams.size() != kMotionFilter_NumOfParameters)
        return false;
    for (uint32_t index = 0; index < kMotionValueTypes.size(); ++index)
    {
        if (!HasType(inParams, index, kMotionValueTypes[index]))
            return false;
    }
    return true;
}

bool HasOpacityLayout(const BE::ComponentParamVector& inParams)
{
    return inParams.size() == kOpacityFilter_NumOfParameters &&
           HasType(inParams, kOpacityFilter_OpacityIndex, MF::kParamValueType_Float) &&
           HasType(inParams, kOpacityFilter_BlendModeIndex, MF::kParamValueType_Int32);
}

bool IsMotionIdentity(const TickTime& inTime, const BE::ComponentParamVector& inParams)
{
    if (!HasMotionLayout(inParams))
        return false;
    // The uniform-scale flag changes nothing while both scales are full.
    return ValueAt<Point>(inParams[kMotionFilter_PositionIndex], inTime) == kCentre &&
           ValueAt<float>(inParams[kMotionFilter_ScaleHeightIndex], inTime) == kFullScale &&
           ValueAt<float>(inParams[kMotionFilter_ScaleWidthIndex], inTime) == kFullScale &&
           ValueAt<float>(inParams[kMotionFilter_RotationIndex], inTime) == kNoRotation &&
           ValueAt<Point>(inParams[kMotionFilter_AnchorIndex], inTime) == kCentre &&
           ValueAt<double>(inParams[kMotionFilter_AntiFlickerFilterIndex], inTime) <= kMotionAntiFlickerLimit;
}

bool IsOpacityIdentity(const TickTime& inTime, const BE::ComponentParamVector& inParams)
{
    return HasOpacityLayout(inParams) &&
           ValueAt<float>(inParams[kOpacityFilter_OpacityIndex], inTime) == kFullOpacity &&
           ValueAt<int32_t>(inParams[kOpacityFilter_BlendModeIndex], inTime) == kNormalBlendMode;
}

bool IsProcampIdentity(const TickTime& inTime, const BE::ComponentParamVector& inParams)
{
    if (inParams.size() != kProcampFilter_NumOfParameters)
        return false;
    // Projects keep Procamp parameters of other types from older versions; those are taken as untouched.
    for (const uint32_t index : {kProcampFilter_BrightnessIndex, kProcampFilter_ContrastIndex, kProcampFilter_HueIndex,
                                 kProcampFilter_SaturationIndex})
    {
        if (!HasType(inParams, index, MF::kParamValueType_Float))
            return true;
    }
    if (!HasType(inParams, kProcampFilter_SplitIndex, MF::kParamValueType_Bool))
        return true;
    return ValueAt<float>(inParams[kProcampFilter_BrightnessIndex], inTime) == kNeutralBrightness &&
           ValueAt<float>(inParams[kProcampFilter_ContrastIndex], inTime) == kNeutralContrast &&
           ValueAt<float>(inParams[kProcampFilter_HueIndex], inTime) == kNeutralHue &&
           ValueAt<float>(inParams[kProcampFilter_SaturationIndex], inTime) == kNeutralSaturation &&
           !ValueAt<bool>(inParams[kProcampFilter_SplitIndex], inTime);
}

bool PreservesOpacity(const BE::ComponentParamVector& inParams)
{
    // The blend mode's type is checked too: read as another type, its keyframes would throw.
    return HasOpacityLayout(inParams) && AlwaysEquals(inParams[kOpacityFilter_OpacityIndex], kFullOpacity) &&
           AlwaysEquals(inParams[kOpacityFilter_BlendModeIndex], kNormalBlendMode);
}

/// Motion's placement of the layer at one moment: position and anchor as fractions, scales in percent.
struct Placement
{
    Point mPosition;
    double mScale = 0;
    double mScaleWidth = 0;
    Point mAnchor;
};

/// Whether the layer L, placed as inPlacement, covers all of the frame F.
bool Covers(const FXRect& inLayer, const FXRect& inFrame, const Placement& inPlacement, bool inUniformScale)
{
    const double sx = (inUniformScale ? inPlacement.mScale : inPlacement.mScaleWidth) / kPercent;
    const double sy = inPlacement.mScale / kPercent;
    const Point p = inPlacement.mPosition;
    const Point a = inPlacement.mAnchor;
    const double lx = inLayer.x, ly = inLayer.y, lw = inLayer.width, lh = inLayer.height;
    const double fw = inFrame.width, fh = inFrame.height;
    const double left = std::ceil((lx - lw * a.x) * sx + fw * p.x);
    const double top = std::ceil((ly - lh * a.y) * sy + fh * p.y);
    const double right = std::floor((lx + lw - lw * a.x) * sx + fw * p.x);
    const double bottom = std::floor((ly + lh - lh * a.y) * sy + fh * p.y);
    const double width = right - left;
    const double height = bottom - top;
    // Comparisons with a NaN fail, so a NaN value never covers.
    if (!(width >= 1) || !(height >= 1))
        return false;
    return inFrame.x >= left && inFrame.y >= top && inFrame.x + fw <= left + width && inFrame.y + fh <= top + height;
}

/// One parameter's keyframes, walked in time order beside the others'.
template <class T>
class KeyframeWalk
{
public:
    explicit KeyframeWalk(const ParamRef& inParam) : mRange(WholeRange<T>(inParam)) {}
    const Range<T>& GetRange() const { return mRange; }
    /// The current keyframe's value; the first boundary value for a parameter without keyframes.
    T Current() const { return Frames().empty() ? mRange.GetStartValue() : Frames()[mIndex].GetValue(); }
    bool Exhausted() const { return mIndex + 1 >= Frames().size(); }
    int64_t NextTime() const { return Exhausted() ? kWholeRangeTicks : Frames()[mIndex + 1].GetTime(); }
    void AdvanceIfAt(int64_t inTime)
    {
        if (!Exhausted() && Frames()[mIndex + 1].GetTime() == inTime)
            ++mIndex;
    }

private:
    const MF::KeyframeVector<MF::Keyframe<T>>& Frames() const { return mRange.GetKeyframes(); }
    Range<T> mRange;
    size_t mIndex = 0;
};

/// Whether the layer covers the frame at every keyframe of position, scales and anchor, and before and after
/// them all. Values between keyframes are not tested.
bool MotionCoversFrame(const BE::ComponentParamVector& inParams, const FXRect& inLayer, const FXRect& inFrame)
{
    KeyframeWalk<Point> position(inParams[kMotionFilter_PositionIndex]);
    KeyframeWalk<float> scale(inParams[kMotionFilter_ScaleHeightIndex]);
    KeyframeWalk<float> scaleWidth(inParams[kMotionFilter_ScaleWidthIndex]);
    KeyframeWalk<Point> anchor(inParams[kMotionFilter_AnchorIndex]);
    const bool uniform = ValueAt<bool>(inParams[kMotionFilter_ScaleUniformIndex], TickTime());

    const auto covers = [&](const Placement& inPlacement) { return Covers(inLayer, inFrame, inPlacement, uniform); };
    if (!covers({position.GetRange().GetStartValue(), scale.GetRange().GetStartValue(),
                 scaleWidth.GetRange().GetStartValue(), anchor.GetRange().GetStartValue()}) ||
        !covers({position.GetRange().GetEndValue(), scale.GetRange().GetEndValue(), scaleWidth.GetRange().GetEndValue(),
                 anchor.GetRange().GetEndValue()}))
        return false;
    while (true)
    {
        if (!covers({position.Current(), scale.Current(), scaleWidth.Current(), anchor.Current()}))
            return false;
        if (position.Exhausted() && scale.Exhausted() && scaleWidth.Exhausted() && anchor.Exhausted())
            return true;
        const int64_t next =
            std::min({position.NextTime(), scale.NextTime(), scaleWidth.NextTime(), anchor.NextTime()});
        position.AdvanceIfAt(next);
        scale.AdvanceIfAt(next);
        scaleWidth.AdvanceIfAt(next);
        anchor.AdvanceIfAt(next);
    }
}

} // namespace

bool FXVideoFilter::IsIdentity(const TickTime& inTime, const BE::ComponentParamVector& inParams)
{
    if (!mModule)
        return false;
    const zumcore::utility::ImmutableString name = mModule->GetMatchName();
    if (name == kMatchnameMotion)
        return IsMotionIdentity(inTime, inParams);
    if (name == kMatchnameOpacity)
        return IsOpacityIdentity(inTime, inParams);
    if (name == kMatchnameProcamp)
        return IsProcampIdentity(inTime, inParams);
    return false;
}

bool FXVideoFilter::PreservesFullyOpaquePixels(const BE::ComponentParamVector& inParams)
{
    if (!mModule)
        return false;
    const zumcore::utility::ImmutableString name = mModule->GetMatchName();
    if (name == kMatchnameOpacity)
        return PreservesOpacity(inParams);
    if (name != kMatchnameMotion)
        return mModule->PreservesFullyOpaquePixels();

    if (!HasMotionLayout(inParams) || !AlwaysEquals(inParams[kMotionFilter_RotationIndex], kNoRotation))
        return false;
    FXRect layer;
    FXRect frame;
    {
        zumcore::threads::ScopedLock lock(mInstanceMutex, "FXVideoFilter::PreservesFullyOpaquePixels");
        layer = mEffectReference.GetLayerBounds();
        frame = GetSourceRect();
    }
    return MotionCoversFrame(inParams, layer, frame);
}

} // namespace ML

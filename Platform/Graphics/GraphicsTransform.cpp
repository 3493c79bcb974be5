/*
 * Builds the transform object that serves layer, pinning and roll queries from two copied records,
 * and holds the process-wide slot for the operator factory. Pinning queries are map lookups with a
 * fallback for unknown IDs, while roll queries all pass through one eased progress value.
 * Evaluating a layer leaves this code: GetParamsAtTime fetches the registered factory and hands it
 * a reference to the transform, through which the factory can query the records. The records are
 * const after construction and need no lock, whereas the factory slot is guarded by a mutex.
 */
#include "Platform/Graphics/GraphicsTransform.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Graphics/BezierUtils.h"
#include "Platform/Graphics/GraphicsMatchNames.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace BE {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

class GraphicsTransformImpl final : public IGraphicsTransform,
                                    public IGraphicsPinningTransform,
                                    public IGraphicsRollTransform
{
public:
    GraphicsTransformImpl(GraphicsPinningData inPinning, const GraphicsRollData& inRoll)
        : mPinning(std::move(inPinning)), mRoll(inRoll)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IGraphicsTransform, IGraphicsPinningTransform,
                                                   IGraphicsRollTransform>(this, inIID);
    }

    // The local reference keeps the factory alive for the whole call, even if another thread
    // replaces it meanwhile. The registration lock is already released by then, so the factory may
    // call back into this code.
    bool GetParamsAtTime(uint32_t inPinID, TickTime inTime, GraphicsParams& outParams, bool inWithGroups) override
    {
        const InterfaceRef<IGraphicsTransformOperatorFactory> factory = GetGraphicsTransformOperatorFactory();
        if (!factory)
            return false;
        // The factory takes a counted reference, not a plain pointer, so the object must already
        // be owned by a shared reference, as CreateGraphicsTransform arranges.
        const InterfaceRef<IGraphicsTransform> self{InterfaceRef<zumcore::classref::UnknownBase>(shared_from_this())};
        factory->GetParamsAtTime(inPinID, self, inTime, outParams, inWithGroups);
        return true;
    }

    bool IsPinningActive() const override { return mPinning.present; }

    uint32_t GetPinParent(uint32_t inPinID) const override
    {
        const auto found = mPinning.pinMap.find(inPinID);
        return found == mPinning.pinMap.end() ? kVideoFramePinID : found->second;
    }

    zumcore::utility::ImmutableString GetMatchName(uint32_t inPinID) const override
    {
        const GraphicsPinningLayer* layer = FindLayer(inPinID);
        return layer ? layer->matchName : zumcore::utility::ImmutableString();
    }

    // The result is a reference, so an unknown ID needs a list that outlives the call; the static
    // empty one serves every such answer.
    const GraphicsParamList& GetParams(uint32_t inPinID) const override
    {
        static const GraphicsParamList kNoParams;
        const GraphicsPinningLayer* layer = FindLayer(inPinID);
        return layer ? layer->params : kNoParams;
    }

    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return mPinning.frameRect; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return mPinning.pixelAspectRatio; }

    zumcore::geom::RectT<int32_t> GetSourceBounds(uint32_t inPinID) const override
    {
        const auto found = mPinning.sourceBounds.find(inPinID);
        return found == mPinning.sourceBounds.end() ? zumcore::geom::RectT<int32_t>{} : found->second;
    }

    bool HasRootGroup() const override { return mPinning.hasRootGroup; }
    uint32_t GetRootGroupPinID() const override { return mPinning.rootGroupPinID; }

    uint32_t GetEnclosingGroup(uint32_t inPinID) const override
    {
        const auto found = mPinning.groupMap.find(inPinID);
        return found == mPinning.groupMap.end() ? kNoGroupPinID : found->second;
    }

    // Climbs the group map from the layer outward. Groups with another match name are climbed
    // through but not returned. With 3 in group 5, 5 in 7 and 7 in 5 again, visited becomes 5, 7
    // and the walk stops when 5 comes back; without that check it would never end.
    std::vector<uint32_t> GetEnclosingSubGroups(uint32_t inPinID) const override
    {
        std::vector<uint32_t> visited;
        std::vector<uint32_t> subGroups;
        for (uint32_t group = GetEnclosingGroup(inPinID); group != kNoGroupPinID; group = GetEnclosingGroup(group))
        {
            if (std::find(visited.begin(), visited.end(), group) != visited.end())
                break;
            visited.push_back(group);
            if (GetMatchName(group) == ML::kMatchnameGraphicSubGroup)
                subGroups.push_back(group);
        }
        return subGroups;
    }

    bool IsRolling() const override { return mRoll.present; }

    float GetRollProgress(TickTime inTime) const override
    {
        return mRoll.present ? static_cast<float>(Progress(inTime)) : 0.0f;
    }

    // Derived from the whole-pixel offset, so both answers describe the same position: -540 pixels
    // at a frame height of 1080 give -0.5. A height of 0 is answered with no move, which avoids
    // the division.
    zumcore::geom::PointT<double> GetRollOffset(TickTime inTime) const override
    {
        if (!mRoll.present || mRoll.frameHeight == 0)
            return {};
        return {0.0, static_cast<double>(GetRollOffsetPixels(inTime)) / mRoll.frameHeight};
    }

    int32_t GetRollOffsetPixels(TickTime inTime) const override
    {
        if (!mRoll.present)
            return 0;
        const double start = mRoll.startOffset;
        const double end = mRoll.endOffset;
        // Interpolates from start to end: with start 1080, end -1080 and progress 0.25 this is
        // -2160 x 0.25 + 1080 = 540.
        return zumcore::utility::FloatToInt<int32_t>((end - start) * Progress(inTime) + start);
    }

private:
    const GraphicsPinningLayer* FindLayer(uint32_t inPinID) const
    {
        const auto found = mPinning.layers.find(inPinID);
        return found == mPinning.layers.end() ? nullptr : &found->second;
    }

    /// The eased progress of the roll, 0 to 1. The last frame of the moving time already shows the end.
    double Progress(TickTime inTime) const
    {
        // The linear branch divides by the duration less one frame: in a roll of ten frames, frame
        // 9 gives 9 / 9 = 1. It is taken when there is no easing, or when the two eases together
        // leave no time between them. A duration of one frame or less yields 0 instead of a
        // division by zero.
        double progress = 0.0;
        const TickTime moving = (mRoll.endTime - mRoll.startTime).AddFrames(-1, mRoll.frameRate);
        const TickTime zero{};
        if (mRoll.hasProgressOverride)
            progress = mRoll.progressOverride;
        else if ((mRoll.easeIn == zero && mRoll.easeOut == zero) || !(mRoll.easeIn + mRoll.easeOut < moving))
            progress = moving > zero ? (inTime - mRoll.startTime) / moving : 0.0;
        else if (inTime <= mRoll.startTime)
            progress = 0.0;
        else if (inTime >= mRoll.endTime)
            progress = 1.0;
        else
        {
            // The ease times become the inner control points on the time axis, so u is the curve
            // parameter at inTime. The value curve 0, 0, 1, 1 then starts and ends flat.
            const double u = MF::BezierUtils::GetBezierTValue(inTime, mRoll.startTime, mRoll.startTime + mRoll.easeIn,
                                                              mRoll.endTime - mRoll.easeOut, mRoll.endTime);
            progress = MF::BezierCore::GetBezierValue(u, 0.0, 0.0, 1.0, 1.0);
        }
        // The linear branch runs below 0 before the start and above 1 after the end, and an
        // override is taken as stored, so the range is enforced here for all branches.
        return std::clamp(progress, 0.0, 1.0);
    }

    const GraphicsPinningData mPinning;
    const GraphicsRollData mRoll;
};

struct OperatorFactoryRegistration
{
    std::mutex mMutex;
    InterfaceRef<IGraphicsTransformOperatorFactory> mFactory;
};

// A function-local static is built on first use, so a registration made while other statics are
// still being initialised finds a working mutex.
OperatorFactoryRegistration& Registration()
{
    static OperatorFactoryRegistration sRegistration;
    return sRegistration;
}

} // namespace

InterfaceRef<IGraphicsTransform> CreateGraphicsTransform(const GraphicsPinningData& inPinning,
                                                         const GraphicsRollData& inRoll)
{
    return InterfaceRef<IGraphicsTransform>(zumcore::classref::MakeShared<GraphicsTransformImpl>(inPinning, inRoll));
}

void RegisterGraphicsTransformOperatorFactory(InterfaceRef<IGraphicsTransformOperatorFactory> inFactory)
{
    OperatorFactoryRegistration& registration = Registration();
    InterfaceRef<IGraphicsTransformOperatorFactory> previous;
    {
        std::lock_guard lock(registration.mMutex);
        previous = std::exchange(registration.mFactory, std::move(inFactory));
    }
    // The old factory is let go outside the lock: its destruction may call anything.
}

// The reference is copied while the lock is held; a caller therefore owns its share and is not
// affected by a later replacement.
InterfaceRef<IGraphicsTransformOperatorFactory> GetGraphicsTransformOperatorFactory()
{
    OperatorFactoryRegistration& registration = Registration();
    std::lock_guard lock(registration.mMutex);
    return registration.mFactory;
}

} // namespace BE

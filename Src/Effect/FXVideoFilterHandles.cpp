// What the built-in handles read of their instance: which effect it is, and copies of its state taken under the
// instance lock.

#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Graphics/PinnedLayerParams.h"

namespace ML {

using zumcore::threads::ScopedLock;
using zummediatypes::TickTime;

// Compares the match name once and then answers from the cached flags, as long as
// mEffectKindsComputed stays set.
FXEffectKinds FXVideoFilter::GetEffectKinds()
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::GetEffectKinds");
    if (!mEffectKindsComputed)
    {
        // GetMatchName dereferences the module, so its presence is tested first.
        const zumcore::utility::ImmutableString name = mModule ? GetMatchName() : zumcore::utility::ImmutableString();
        mEffectKinds.mIsMotion = name == kMatchnameMotion;
        mEffectKinds.mIsText = name == kMatchnameText;
        mEffectKinds.mIsShape = name == kMatchnameShape;
        mEffectKinds.mIsGraphicGroup = name == kMatchnameGraphicGroup;
        mEffectKinds.mIsGraphicSubGroup = name == kMatchnameGraphicSubGroup;
        mEffectKinds.mIsAutoReframe = name == kMatchnameAutoReframe;
        mEffectKindsComputed = true;
    }
    return mEffectKinds;
}

// Graphic subgroups are left out, although GetEffectKinds recognises them. The lock is taken
// inside that call.
bool FXVideoFilter::HasBuiltInHandles()
{
    const FXEffectKinds kinds = GetEffectKinds();
    return kinds.mIsMotion || kinds.mIsGraphicGroup || kinds.mIsText || kinds.mIsShape || kinds.mIsAutoReframe;
}

// The time is set on the local copy after the lock is released, so the instance's own reference
// keeps its current time.
FXEffectReference FXVideoFilter::CopyEffectReference(const TickTime& inTime)
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::CopyEffectReference");
    FXEffectReference copy = mEffectReference;
    lock.Unlock();
    copy.SetCurrentTime(inTime, zummediatypes::kTime_Zero);
    return copy;
}

// The returned vector is built before the lock is released. Its elements still refer to the same
// parameters.
BE::ComponentParamVector FXVideoFilter::CopyComponentParams()
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::CopyComponentParams");
    return mComponentParams;
}

// SetDisplayRects stores this rect.
FXRect FXVideoFilter::GetMonitorFrameRect()
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::GetMonitorFrameRect");
    return mFrameRect;
}

// Leaves ioPoint unchanged when there is no transform or the effect is neither text nor shape.
void FXVideoFilter::ApplyGraphicsTransform(const FXEffectReference& inEffect, const TickTime& inTime1,
                                           const TickTime& inTime2, zumcore::geom::PointT<double>& ioPoint)
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::ApplyGraphicsTransform");
    // This reference keeps the transform alive once the lock is gone, even if the instance changes
    // its own.
    const zumcore::classref::InterfaceRef<BE::IGraphicsTransform> transform = mGraphicsTransform;
    // Released early because GetEffectKinds takes the same lock, and the transform itself then
    // runs without holding up the instance.
    lock.Unlock();
    if (!transform || !GetEffectKinds().IsTextOrShape())
        return;
    GraphicsFilterUtils::GetTransformedPosition(ioPoint, inEffect.GetGraphicsLayerIndex(), transform, inTime1, inTime2);
}

} // namespace ML

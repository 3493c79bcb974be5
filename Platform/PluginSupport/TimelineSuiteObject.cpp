/*
 * Holds what the host wants suite functions to see during a call: a sequence or a cut list with
 * its rate, and a calling context. Setters and getters share one mutex, and getters return by
 * value, so a reference a caller has obtained stays usable after the host sets another.
 */
#include "Platform/PluginSupport/TimelineSuiteObject.h"

#include <utility>

namespace ML {

using zumcore::classref::InterfaceRef;

void* TimelineSuiteObject::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<TimelineSuiteObject>(this, inIID);
}

void TimelineSuiteObject::SetSequence(InterfaceRef<BE::ISequence> inSequence)
{
    std::lock_guard lock(mMutex);
    mSequence = std::move(inSequence);
}

InterfaceRef<BE::ISequence> TimelineSuiteObject::GetSequence() const
{
    std::lock_guard lock(mMutex);
    return mSequence;
}

void TimelineSuiteObject::SetCutlistProvider(InterfaceRef<MF::IRenderableCutlistProvider> inProvider,
                                             zummediatypes::FrameRate inFrameRate)
{
    // Provider and rate change under one lock, but their getters lock separately, so a matching
    // pair needs both reads to fall between two calls of this setter. The sequence is left as it
    // was.
    std::lock_guard lock(mMutex);
    mCutlistProvider = std::move(inProvider);
    mCutlistFrameRate = inFrameRate;
}

InterfaceRef<MF::IRenderableCutlistProvider> TimelineSuiteObject::GetCutlistProvider() const
{
    std::lock_guard lock(mMutex);
    return mCutlistProvider;
}

zummediatypes::FrameRate TimelineSuiteObject::GetCutlistFrameRate() const
{
    std::lock_guard lock(mMutex);
    return mCutlistFrameRate;
}

void TimelineSuiteObject::SetCallingContext(int32_t inContext)
{
    std::lock_guard lock(mMutex);
    // The number is stored unchecked, so it may lie outside TimelineCallingContext.
    mCallingContext = inContext;
}

int32_t TimelineSuiteObject::GetCallingContext() const
{
    std::lock_guard lock(mMutex);
    return mCallingContext;
}

InterfaceRef<TimelineSuiteObject> CreateTimelineSuiteObject()
{
    return InterfaceRef<TimelineSuiteObject>(zumcore::classref::MakeShared<TimelineSuiteObject>());
}

} // namespace ML

#include "Src/Effect/ColorMatchingReference.h"

#include "Platform/Project/Project.h"

#include <mutex>

namespace ML {

ColorMatchingReferenceInfo::ColorMatchingReferenceInfo() = default;

ColorMatchingReferenceInfo::ColorMatchingReferenceInfo(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                                                       int32_t inTimelineID, uint64_t inTrackIndex,
                                                       zummediatypes::TickTime inTime)
    : mSequence(std::move(inSequence)), mTimelineID(inTimelineID), mTrackIndex(inTrackIndex), mTime(inTime)
{}

ColorMatchingReferenceInfo::~ColorMatchingReferenceInfo() = default;
ColorMatchingReferenceInfo::ColorMatchingReferenceInfo(const ColorMatchingReferenceInfo&) = default;
ColorMatchingReferenceInfo& ColorMatchingReferenceInfo::operator=(const ColorMatchingReferenceInfo&) = default;

zumcore::classref::InterfaceRef<BE::ISequence> ColorMatchingReferenceInfo::GetSequence() const
{
    return mSequence;
}

int32_t ColorMatchingReferenceInfo::GetTimelineID() const
{
    return mTimelineID;
}

uint64_t ColorMatchingReferenceInfo::GetTrackIndex() const
{
    return mTrackIndex;
}

zummediatypes::TickTime ColorMatchingReferenceInfo::GetTime() const
{
    return mTime;
}

namespace {

// The application installs its callbacks once, but nothing stops a second installation while a plug-in asks for
// the reference; the slots are guarded so that such a reader gets the old or the new pointer, never a torn one.
struct ColorMatchingSlots
{
    std::mutex mMutex;
    std::shared_ptr<ColorMatchingReferenceInfoFunction> mReferenceInfo;
    std::shared_ptr<EnableColorMatchingReferenceFunction> mEnable;
};

ColorMatchingSlots& Slots()
{
    static ColorMatchingSlots sSlots;
    return sSlots;
}

template <class T>
void Replace(std::shared_ptr<T>& ioSlot, std::shared_ptr<T> inValue)
{
    std::unique_lock lock(Slots().mMutex);
    ioSlot.swap(inValue);
    lock.unlock();
    // inValue now holds the previous callback, released here, outside the lock.
}

template <class T>
std::shared_ptr<T> Read(const std::shared_ptr<T>& inSlot)
{
    std::lock_guard lock(Slots().mMutex);
    return inSlot;
}

} // namespace

void InstallColorMatchingReferenceInfoFunction(std::shared_ptr<ColorMatchingReferenceInfoFunction> inFunction)
{
    Replace(Slots().mReferenceInfo, std::move(inFunction));
}

void InstallEnableColorMatchingReferenceFunction(std::shared_ptr<EnableColorMatchingReferenceFunction> inFunction)
{
    Replace(Slots().mEnable, std::move(inFunction));
}

std::shared_ptr<ColorMatchingReferenceInfoFunction> GetColorMatchingReferenceInfoFunction()
{
    return Read(Slots().mReferenceInfo);
}

std::shared_ptr<EnableColorMatchingReferenceFunction> GetEnableColorMatchingReferenceFunction()
{
    return Read(Slots().mEnable);
}

} // namespace ML

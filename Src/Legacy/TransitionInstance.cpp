/*
 * Builds, configures, copies and tears down one transition instance. Create allocates the object
 * and InitFromModule fills the record the plug-in will see; from then on setters write either into
 * that packed record or into plain members, which the render reads back. Questions about the
 * transition type go through Module() and touch no instance state. Accessors of changeable
 * settings take mLock, which is recursive because the render holds it while calling the same
 * setters. SetSequence must run before a render or setup dialog, since both look up the timeline
 * object it registers.
 */
#include "Src/Legacy/TransitionInstance.h"

#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/Project.h"
#include "Src/Legacy/FilterBlob.h"

#include <cstring>
#include <limits>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

constexpr int kNibbles = 8;
constexpr uint32_t kNibbleBits = 4;
constexpr uint32_t kNibbleMask = 0xF;
// Points are fractions of the frame size, so 0.5 is the middle: on a 1920 pixel wide frame the
// render turns it into 960.
constexpr float kInitialPoint = 0.5f;

// Levels as they arrive in the render settings, before SoftnessPassesOfLevel turns them into pass
// counts.
enum : int32_t
{
    kSoftnessLevel_None = 1,
    kSoftnessLevel_Low = 2,
    kSoftnessLevel_Medium = 3,
    kSoftnessLevel_High = 4,
};

// Subtracting one flips the lowest set bit and all below it, so the AND is zero only if no higher
// bit was set: 8 & 7 is 0, but 12 & 11 is 8. Zero would pass that test too, hence the separate
// check.
bool IsSingleBit(uint8_t inValue)
{
    return inValue != 0 && (inValue & (inValue - 1)) == 0;
}

} // namespace

std::vector<uint8_t> UnpackNibbles(uint32_t inValue)
{
    std::vector<uint8_t> nibbles;
    nibbles.reserve(kNibbles);
    // Each step shifts four bits further before masking, so 0x12345678 gives 8, 7, 6, 5, 4, 3, 2,
    // 1. The result has eight entries even when the high ones are zero.
    for (int i = 0; i < kNibbles; ++i)
        nibbles.push_back(uint8_t(inValue >> (kNibbleBits * i) & kNibbleMask));
    return nibbles;
}

// {1, 4, 6} gives 5: the 6 has two bits and is dropped whole, not split. Repeated entries do no
// harm, as OR sets a bit once.
uint8_t VectorToBitFlags(const std::vector<uint8_t>& inBits)
{
    uint8_t flags = 0;
    for (uint8_t entry : inBits)
        if (IsSingleBit(entry))
            flags |= entry;
    return flags;
}

uint32_t SoftnessPassesOfLevel(int32_t inLevel)
{
    switch (inLevel)
    {
    case kSoftnessLevel_Low: return 2;
    case kSoftnessLevel_Medium: return 4;
    // Catches both ends of the range: 4 and above give 8, while 1, 0 and negative levels give 0.
    default: return inLevel >= kSoftnessLevel_High ? 8 : 0;
    }
}

InterfaceRef<VideoTransition> VideoTransition::Create(InterfaceRef<VideoTransitionModule> inModule)
{
    // Construction and set-up are separate steps because RegisterInstanceIDs asks the object for a
    // shared reference to itself, so a reference must already own it.
    InterfaceRef<VideoTransition> transition(zumcore::classref::MakeShared<VideoTransition>());
    if (!transition)
        zumcore::config::DoThrowNullPtrException("ML::VideoTransition");
    transition->InitFromModule(std::move(inModule));
    return transition;
}

// A null module is not noticed on entry; Module() throws once the option bits are asked for, and
// the destructor then removes the IDs registered so far.
void VideoTransition::InitFromModule(InterfaceRef<VideoTransitionModule> inModule)
{
    mModule = std::move(inModule);
    // Zero stands for "none" in the handle and pointer fields: the destructor skips the plug-in's
    // clean-up for null instance data, and SetPrivateData allocates when it finds a null handle.
    std::memset(&mRecord, 0, sizeof mRecord);
    const LegacyTransitionFrameFetch callback = &VideoTransitionModule::SDKCallback_VideoTransition;
    WriteRecord(offsetof(LegacyTransitionRecord, callback), callback);
    WriteRecord(offsetof(LegacyTransitionRecord, bottleneckSuite), GetBottleneckSuitePtr());
    // WriteRecord takes its type from the argument, so the casts here and on the suites pointer
    // choose the type that is written into the packed field.
    WriteRecord(offsetof(LegacyTransitionRecord, version), int16_t(kLegacyRecordVersion));
    WriteRecord(offsetof(LegacyTransitionRecord, pluginSuites), static_cast<const piSuites*>(GetPluginSuitePtr()));
    WriteRecord(offsetof(LegacyTransitionRecord, sentinel), kTransitionRecordSentinel);
    RegisterInstanceIDs();
    mStartPoint = mEndPoint = mCenterPoint = {kInitialPoint, kInitialPoint};
    // The selection starts from the module's own list, folded into one byte.
    WriteRecord(offsetof(LegacyTransitionRecord, selectionBits), VectorToBitFlags(GetOptionByte5Bits()));
    // The first instance of a module is where the module learns its pixel formats.
    std::vector<zummediatypes::PixelFormat> formats;
    // The returned list is discarded; the call is made for its effect on the module. It stays last
    // so that the record passed along already has its callback, suites and IDs.
    Module().GetPixelFormats(&mRecord, formats);
}

// Also run on a clone, whose copied record still names the original's IDs until these writes
// replace them.
void VideoTransition::RegisterInstanceIDs()
{
    const InterfaceRef<UnknownBase> self(GetSharedFromThis());
    mCallbackInstanceID = CreateUniqueCallbackInstanceID(self);
    mSecondCallbackInstanceID = CreateUniqueCallbackInstanceID(self);
    WriteRecord(offsetof(LegacyTransitionRecord, instanceID), mCallbackInstanceID);
    WriteRecord(offsetof(LegacyTransitionRecord, secondInstanceID), mSecondCallbackInstanceID);
}

VideoTransition::~VideoTransition()
{
    try
    {
        // Sent before anything is released, so the plug-in still gets a record with its private
        // data and IDs in place. mModule is tested directly because Module() would throw when
        // there is none.
        if (mModule && ReadRecord<void*>(offsetof(LegacyTransitionRecord, instanceData)))
            mModule->SendCleanup(&mRecord);
    }
    catch (...)
    {
        // A destructor lets nothing out; the plug-in's clean-up is all that could fail here.
    }
    RemoveIDFromInstanceIDMap(mTimelineSuiteID);
    RemoveIDFromInstanceIDMap(mCallbackInstanceID);
    RemoveIDFromInstanceIDMap(mSecondCallbackInstanceID);
    // Each instance owns its private data, clones included, so the handle goes with it.
    TlDisposeHandle(ReadRecord<TlHandle>(offsetof(LegacyTransitionRecord, privateData)));
}

// Tries the class's own ID, then the two interfaces, then the dependency registry. With several
// bases an address depends on the base it is cast to, so the cast fixes which one the caller
// receives as void*.
void* VideoTransition::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (inIID == zumcore::classref::InterfaceID<VideoTransition>())
        return static_cast<BE::IVideoTransition*>(this);
    if (void* found = zumcore::classref::AnswerInterfaces<BE::IVideoTransition, BE::ITransition>(this, inIID))
        return found;
    return BE::Utils::PluginDependencyRegistry::QueryInterface(inIID);
}

// The forwarding methods all come through here, so an instance without a module throws instead of
// dereferencing null. No lock is needed: mModule is assigned only while an instance or clone is
// being set up.
VideoTransitionModule& VideoTransition::Module() const
{
    if (!mModule)
        zumcore::config::DoThrowNullPtrException("ML::VideoTransitionModule");
    return *mModule.Get();
}

zumcore::utility::WideString VideoTransition::GetDescription()
{
    return Module().GetDescription();
}

std::vector<uint8_t> VideoTransition::GetOptionByte4Bits()
{
    return Module().GetOptionByte4Bits();
}

std::vector<uint8_t> VideoTransition::GetOptionByte5Bits()
{
    return Module().GetOptionByte5Bits();
}

bool VideoTransition::IsOptionByte6Bit0Set()
{
    return Module().IsOptionByte6Bit0Set();
}

bool VideoTransition::IsOptionByte7Set()
{
    return Module().IsOptionByte7Set();
}

bool VideoTransition::IsOptionByte8Set()
{
    return Module().IsOptionByte8Set();
}

bool VideoTransition::IsOptionByte6Bit2Set()
{
    return Module().IsOptionByte6Bit2Set();
}

bool VideoTransition::IsOptionByte9Set()
{
    return Module().IsOptionByte9Set();
}

bool VideoTransition::IsOptionByte10Set()
{
    return Module().IsOptionByte10Set();
}

bool VideoTransition::IsOptionByte11Set()
{
    return Module().IsOptionByte11Set();
}

bool VideoTransition::HasSetupDialog()
{
    return Module().IsOptionByte6Bit1Set();
}

bool VideoTransition::IsOptionByte6Bit6Set()
{
    return Module().IsOptionByte6Bit6Set();
}

bool VideoTransition::NeedsSetupDialog()
{
    return Module().IsOptionByte6Bit3Clear();
}

// Copying under the lock keeps x and y from the same SetStartPoint call, even while a render is
// applying new settings.
void VideoTransition::GetStartPoint(zumcore::geom::PointT<float>& outPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    outPoint = mStartPoint;
}

void VideoTransition::GetEndPoint(zumcore::geom::PointT<float>& outPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    outPoint = mEndPoint;
}

void VideoTransition::GetCenterPoint(zumcore::geom::PointT<float>& outPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    outPoint = mCenterPoint;
}

bool VideoTransition::PreservesFullyOpaquePixels()
{
    return Module().PreservesFullyOpaquePixels();
}

void VideoTransition::GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    // Passes no record, unlike the call in InitFromModule, so the question concerns the module and
    // not this instance.
    Module().GetPixelFormats(nullptr, ioFormats);
}

MF::BinaryData VideoTransition::GetPrivateData()
{
    const zumcore::threads::ScopedLock lock(mLock);
    const TlHandle handle = ReadRecord<TlHandle>(offsetof(LegacyTransitionRecord, privateData));
    if (!handle)
        return {};
    const int32_t size = TlGetHandleSize(handle);
    if (size <= 0)
        return {};
    // A handle points to the block's pointer, so one dereference yields the bytes.
    return MF::BinaryData(*handle, size_t(size));
}

void VideoTransition::SetPrivateData(MF::BinaryData inData)
{
    const zumcore::threads::ScopedLock lock(mLock);
    const size_t handleOffset = offsetof(LegacyTransitionRecord, privateData);
    TlHandle handle = ReadRecord<TlHandle>(handleOffset);
    // The upper limit guards the cast below: 4294967300 bytes would otherwise wrap to 4. Empty and
    // oversized data both leave the transition without private data.
    if (inData.GetSize() == 0 || inData.GetSize() > std::numeric_limits<uint32_t>::max())
    {
        TlDisposeHandle(handle);
        // Clearing the field keeps the destructor or a later call from disposing of the same
        // handle again.
        WriteRecord(handleOffset, TlHandle(nullptr));
        return;
    }
    const uint32_t size = uint32_t(inData.GetSize());
    if (handle)
    {
        // A handle that cannot take the data keeps what it held.
        if (TlSetHandleSize(handle, size) != kTlMemErr_None)
            return;
    }
    else
    {
        handle = TlNewHandleClear(size);
        if (!handle)
            return;
        // Only a new handle has to be recorded; a resize keeps the handle value the record already
        // holds.
        WriteRecord(handleOffset, handle);
    }
    // Dereferenced only after the size is settled, so that the copy goes to the block's current
    // address.
    std::memcpy(*handle, inData.GetData(), size);
}

void VideoTransition::SetStartPoint(const zumcore::geom::PointT<float>& inPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    mStartPoint = inPoint;
}

void VideoTransition::SetEndPoint(const zumcore::geom::PointT<float>& inPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    mEndPoint = inPoint;
}

void VideoTransition::SetCenterPoint(const zumcore::geom::PointT<float>& inPoint)
{
    const zumcore::threads::ScopedLock lock(mLock);
    mCenterPoint = inPoint;
}

// The render does not come through here: it passes its position and duration to the module in
// TransitionRenderSettings, and the setup dialog writes them into its own copy of the record.
void VideoTransition::SetPosition(uint32_t inPosition)
{
    const zumcore::threads::ScopedLock lock(mLock);
    WriteRecord(offsetof(LegacyTransitionRecord, position), inPosition);
}

void VideoTransition::SetDuration(uint32_t inDuration)
{
    const zumcore::threads::ScopedLock lock(mLock);
    WriteRecord(offsetof(LegacyTransitionRecord, duration), inDuration);
}

void VideoTransition::SetReverse(uint8_t inReverse)
{
    const zumcore::threads::ScopedLock lock(mLock);
    WriteRecord(offsetof(LegacyTransitionRecord, reverse), inReverse);
}

// RenderTransitionFrame compares this flag with the reverse flag as raw bytes: equal values keep
// the order of the sources, and different ones, such as 1 and 0, swap them.
void VideoTransition::SetOptionFlag(uint8_t inFlag)
{
    const zumcore::threads::ScopedLock lock(mLock);
    WriteRecord(offsetof(LegacyTransitionRecord, optionFlag), inFlag);
}

void VideoTransition::SetSelectionBits(uint8_t inBits)
{
    const zumcore::threads::ScopedLock lock(mLock);
    WriteRecord(offsetof(LegacyTransitionRecord, selectionBits), inBits);
}

void VideoTransition::SetSelectionBitList(std::vector<uint8_t> inBits)
{
    SetSelectionBits(VectorToBitFlags(inBits));
}

// Rebuilt from the stored byte, so order, repeats and multi-bit entries do not survive: {4, 1, 4,
// 6} was stored as 5.
std::vector<uint8_t> VideoTransition::GetSelectionBitList()
{
    const zumcore::threads::ScopedLock lock(mLock);
    return BitFlagsToVector(ReadRecord<uint8_t>(offsetof(LegacyTransitionRecord, selectionBits)));
}

// Ignored unless the module sets option byte 9, so for other modules the width stays at its
// initial 0.
void VideoTransition::SetBorderWidth(float inWidth)
{
    const zumcore::threads::ScopedLock lock(mLock);
    if (IsOptionByte9Set())
        mBorderWidth = inWidth;
}

void VideoTransition::SetBorderColor(const uint8_t (&inRedGreenBlue)[3])
{
    const zumcore::threads::ScopedLock lock(mLock);
    if (IsOptionByte9Set())
        std::memcpy(mBorderColor, inRedGreenBlue, sizeof mBorderColor);
}

// The render passes the count from SoftnessPassesOfLevel, not the level, and later hands the
// stored value to the module unchanged.
void VideoTransition::SetSoftness(uint32_t inLevel)
{
    const zumcore::threads::ScopedLock lock(mLock);
    mSoftness = inLevel;
}

InterfaceRef<BE::ISequence> VideoTransition::GetSequence()
{
    const zumcore::threads::ScopedLock lock(mLock);
    return InterfaceRef<BE::ISequence>(mSequence);
}

// Each call makes a fresh timeline object, even for a null sequence, so TimelineFor has something
// to find. It is created and checked before the old ID is removed, so a failure there leaves the
// previous timeline in use.
void VideoTransition::SetSequence(InterfaceRef<BE::ISequence> inSequence)
{
    const zumcore::threads::ScopedLock lock(mLock);
    InterfaceRef<TimelineSuiteObject> timeline = CreateTimelineSuiteObject();
    if (!timeline)
        zumcore::config::DoThrowNullPtrException("ML::TimelineSuiteObject");
    timeline->SetSequence(inSequence);
    if (mTimelineSuiteID != 0)
        RemoveIDFromInstanceIDMap(mTimelineSuiteID);
    mTimelineSuiteID = CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(timeline));
    // The record and the member must carry the same ID: the record's copy is for the plug-in, the
    // member is what TimelineFor looks up and the destructor removes.
    WriteRecord(offsetof(LegacyTransitionRecord, timelineID), mTimelineSuiteID);
    // Kept as a weak pointer, so this member does not keep the sequence alive.
    mSequence = inSequence ? inSequence.GetWeakReference() : std::weak_ptr<UnknownBase>();
    mTimelineSuiteObject = std::move(timeline);
}

int32_t VideoTransition::GetFilterInstanceID()
{
    // Read without the lock, as the ID is not changed once the instance has been set up.
    return mCallbackInstanceID;
}

uint32_t VideoTransition::GetTransitionStartParam()
{
    return 0;
}

uint32_t VideoTransition::GetTransitionEndParam()
{
    return 0;
}

zumcore::utility::Guid VideoTransition::GetMediaType()
{
    return BE::kTransitionMediaType_Video;
}

zumcore::utility::WideString VideoTransition::GetDisplayName()
{
    return Module().GetTitle();
}

zumcore::utility::ImmutableString VideoTransition::GetMatchName()
{
    return Module().GetMatchName();
}

zumcore::utility::ImmutableString VideoTransition::GetCategory()
{
    // The view needs its address and length from one string that lives until ImmutableString has
    // been built, hence the local.
    const zumcore::utility::WideString category = Module().GetCategory();
    return zumcore::utility::ImmutableString(std::u16string_view(category.data(), category.size()));
}

InterfaceRef<BE::ITransition> VideoTransition::CloneTransition()
{
    const zumcore::threads::ScopedLock lock(mLock);
    InterfaceRef<VideoTransition> clone(zumcore::classref::MakeShared<VideoTransition>());
    if (!clone)
        zumcore::config::DoThrowNullPtrException("ML::VideoTransition");
    clone->mModule = mModule;
    // Copies the raw handle and pointers too. Until the writes below replace them, both records
    // name the same blocks, and each destructor would release them.
    clone->mRecord = mRecord;
    // The clone owns blocks of its own: a copy of the private data, and none of the plug-in's instance data,
    // which the plug-in releases for the original alone.
    clone->WriteRecord(offsetof(LegacyTransitionRecord, privateData),
                       CopyHandle(ReadRecord<TlHandle>(offsetof(LegacyTransitionRecord, privateData))).release());
    clone->WriteRecord(offsetof(LegacyTransitionRecord, instanceData), static_cast<void*>(nullptr));
    // The copied ID belongs to the original's timeline object. The clone's own member is still 0,
    // so it needs a SetSequence call before it can render or show its dialog.
    clone->WriteRecord(offsetof(LegacyTransitionRecord, timelineID), int32_t(0));
    clone->mBorderWidth = mBorderWidth;
    std::memcpy(clone->mBorderColor, mBorderColor, sizeof mBorderColor);
    clone->mSoftness = mSoftness;
    // Must follow the record copy, which would otherwise overwrite the new IDs with the
    // original's.
    clone->RegisterInstanceIDs();
    clone->SetDependencies(GetDependencies(), true);
    return InterfaceRef<BE::ITransition>(clone);
}

} // namespace ML

#pragma once
// One use of a legacy transition plug-in between two clips: the object the project holds. It owns the record
// that every selector hands the plug-in, keeps the transition's settings, and forwards questions about the
// transition type to its module.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/PluginDependency.h"
#include "Platform/Project/VideoTransition.h"
#include "Src/Legacy/RecordFields.h"
#include "Src/Legacy/TransitionModule.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ML {

/// The eight 4-bit fields of inValue, lowest first. [any thread]
std::vector<uint8_t> UnpackNibbles(uint32_t inValue);
/// The OR of every entry that is a single bit; other entries are ignored. [any thread]
uint8_t VectorToBitFlags(const std::vector<uint8_t>& inBits);

/// The transition's softness level as passes of the soft edge: 1 none, 2, 3 and 4 or more give 2, 4 and 8.
uint32_t SoftnessPassesOfLevel(int32_t inLevel);

class VideoTransition final : public BE::IVideoTransition,
                              public BE::ITransition,
                              public BE::Utils::PluginDependencyRegistry
{
public:
    static constexpr zumcore::utility::Guid kIID{0x19b413b2, 0xf4b2, 0x43ea, 0x8d, 0x43, 0x25,
                                                 0xbe,       0x1b,   0xd9,   0x3b, 0x40};

    /// A new transition of the module, ready for its sequence; the module learns its pixel formats from the
    /// first one. [main thread]
    static zumcore::classref::InterfaceRef<VideoTransition>
    Create(zumcore::classref::InterfaceRef<VideoTransitionModule> inModule);

    VideoTransition() = default;
    ~VideoTransition() override;

    /// The record the plug-in is handed; tests read it. [any thread, not during a render]
    const LegacyTransitionRecord& GetRecord() const { return mRecord; }

    // BE::IVideoTransition
    zumcore::utility::WideString GetDescription() override;
    std::vector<uint8_t> GetOptionByte4Bits() override;
    std::vector<uint8_t> GetOptionByte5Bits() override;
    bool IsOptionByte6Bit0Set() override;
    bool IsOptionByte7Set() override;
    bool IsOptionByte8Set() override;
    bool IsOptionByte6Bit2Set() override;
    bool IsOptionByte9Set() override;
    bool IsOptionByte10Set() override;
    void GetStartPoint(zumcore::geom::PointT<float>& outPoint) override;
    void GetEndPoint(zumcore::geom::PointT<float>& outPoint) override;
    void GetCenterPoint(zumcore::geom::PointT<float>& outPoint) override;
    bool IsOptionByte11Set() override;
    bool PreservesFullyOpaquePixels() override;
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override;
    MF::BinaryData GetPrivateData() override;
    void SetPrivateData(MF::BinaryData inData) override;
    void SetStartPoint(const zumcore::geom::PointT<float>& inPoint) override;
    void SetEndPoint(const zumcore::geom::PointT<float>& inPoint) override;
    void SetCenterPoint(const zumcore::geom::PointT<float>& inPoint) override;
    void SetPosition(uint32_t inPosition) override;
    void SetDuration(uint32_t inDuration) override;
    void SetReverse(uint8_t inReverse) override;
    void SetOptionFlag(uint8_t inFlag) override;
    void SetSelectionBits(uint8_t inBits) override;
    void SetSelectionBitList(std::vector<uint8_t> inBits) override;
    std::vector<uint8_t> GetSelectionBitList() override;
    void SetBorderWidth(float inWidth) override;
    void SetBorderColor(const uint8_t (&inRedGreenBlue)[3]) override;
    void SetSoftness(uint32_t inLevel) override;
    int32_t
    RenderTransitionFrame(const BE::VideoTransitionSettings& inSettings,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inFirstSource,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inSecondSource,
                          const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inDestination,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstRenderReference,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondRenderReference,
                          uint32_t inPosition, uint32_t inDuration, const zummediatypes::TickTime& inSequenceTime,
                          const zummediatypes::FrameRate& inFrameRate, int32_t inRenderArgument) override;
    bool HasSetupDialog() override;
    bool IsOptionByte6Bit6Set() override;
    bool NeedsSetupDialog() override;
    int32_t ShowTransitionSetupDialog(const zummediatypes::TickTime& inStartTime,
                                      const zummediatypes::TickTime& inCurrentTime,
                                      const zummediatypes::TickTime& inDuration,
                                      const zummediatypes::FrameRate& inFrameRate,
                                      zumcore::classref::InterfaceRef<BE::ITrackItem> inOutgoing,
                                      zumcore::classref::InterfaceRef<BE::ITrackItem> inIncoming,
                                      zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() override;
    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    int32_t GetFilterInstanceID() override;
    uint32_t GetTransitionStartParam() override;
    uint32_t GetTransitionEndParam() override;

    // BE::ITransition
    zumcore::utility::Guid GetMediaType() override;
    zumcore::utility::WideString GetDisplayName() override;
    zumcore::utility::ImmutableString GetMatchName() override;
    zumcore::utility::ImmutableString GetCategory() override;
    zumcore::classref::InterfaceRef<BE::ITransition> CloneTransition() override;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

private:
    VideoTransitionModule& Module() const;
    void InitFromModule(zumcore::classref::InterfaceRef<VideoTransitionModule> inModule);
    /// Registers the instance under its two callback IDs and writes them into the record.
    void RegisterInstanceIDs();
    /// The timeline object of the sequence, for the calling context given; throws when no sequence was set.
    zumcore::classref::InterfaceRef<TimelineSuiteObject> TimelineFor(int32_t inCallingContext);

    // The record is packed: its fields are copied out and in, never addressed. Whatever a render reads is written
    // under mLock, which the render holds.
    template <class T>
    void WriteRecord(size_t inOffset, const T& inValue)
    {
        WriteRecordField(mRecord, inOffset, inValue);
    }
    template <class T>
    T ReadRecord(size_t inOffset) const
    {
        return ReadRecordField<T>(mRecord, inOffset);
    }

    zumcore::classref::InterfaceRef<VideoTransitionModule> mModule;
    zumcore::threads::RecursiveMutex mLock;
    LegacyTransitionRecord mRecord{};
    int32_t mTimelineSuiteID = 0;
    zumcore::classref::InterfaceRef<TimelineSuiteObject> mTimelineSuiteObject;
    std::weak_ptr<zumcore::classref::UnknownBase> mSequence;
    int32_t mCallbackInstanceID = 0;
    int32_t mSecondCallbackInstanceID = 0;
    float mBorderWidth = 0.0f;
    uint8_t mBorderColor[3] = {};
    uint32_t mSoftness = 0;
    zumcore::geom::PointT<float> mStartPoint{};
    zumcore::geom::PointT<float> mEndPoint{};
    zumcore::geom::PointT<float> mCenterPoint{};
};

} // namespace ML

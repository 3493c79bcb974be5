#pragma once
// The project model's view of a video transition between two clips: legacy transition plug-ins and effect
// plug-ins used as transitions answer it. Results of int32_t are negative on failure; test their sign.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/VideoFilterForward.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace BE {

/// Bytes of the renderer's colour description, which transitions pass on without reading.
inline constexpr size_t kColorDescriptionSize = 20;

/// A transition's settings as the project keeps them, with the render request they are rendered under. The
/// leading fields have fixed places, since transitions that replace older ones read the record by offset.
struct VideoTransitionSettings
{
    /// Points as fractions of the frame: where the transition starts, ends, and its centre.
    zumcore::geom::PointT<float> mStartPoint{0.5f, 0.5f};
    zumcore::geom::PointT<float> mEndPoint{0.5f, 0.5f};
    zumcore::geom::PointT<float> mCenterPoint{0.5f, 0.5f};
    /// The part of the transition that plays, as fractions of its duration.
    float mStartFraction = 0.0f;
    float mEndFraction = 1.0f;
    float mBorderWidth = 0.0f;
    /// Red, green, blue.
    uint8_t mBorderColor[3] = {};
    /// Flags are bytes: 0 false, anything else true.
    uint8_t mReverse = 0;
    uint8_t mOptionFlag = 0;
    /// 0 to 4 and more; the transition maps the level to its own steps.
    int32_t mSoftness = 0;
    /// The chosen directions as single-bit byte values; a transition of one direction reads the first.
    std::vector<uint8_t> mSelectionBits;
    MF::BinaryData mPrivateData;

    // The render request.
    int32_t mRenderQuality = 0;
    /// As the renderer gave it.
    std::array<uint8_t, kColorDescriptionSize> mColorDescription{};
    /// Empty: the working colour space.
    std::shared_ptr<const zummediatypes::color::ColorSpace> mColorSpace;
};

static_assert(offsetof(VideoTransitionSettings, mStartPoint) == 0);
static_assert(offsetof(VideoTransitionSettings, mEndPoint) == 8);
static_assert(offsetof(VideoTransitionSettings, mCenterPoint) == 16);
static_assert(offsetof(VideoTransitionSettings, mBorderWidth) == 32);
static_assert(offsetof(VideoTransitionSettings, mBorderColor) == 36);
static_assert(offsetof(VideoTransitionSettings, mOptionFlag) == 40);
static_assert(offsetof(VideoTransitionSettings, mSelectionBits) == 48);

/// The media type that ITransition::GetMediaType names for video.
inline constexpr zumcore::utility::Guid kTransitionMediaType_Video{0xdd8967f0, 0x0afc, 0x43cc, 0x81, 0x71, 0xe3,
                                                                   0x47,       0x72,   0x02,   0x8b, 0x81};

/// Identity and cloning, shared by every kind of transition.
struct ITransition : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x30293dcd, 0x3863, 0x42ee, 0xaf, 0x7e, 0x0f,
                                                 0x58,       0x1d,   0x64,   0xfb, 0x16};

    /// The media type the transition mixes. [any thread]
    virtual zumcore::utility::Guid GetMediaType() = 0;
    /// The title the user sees. [main thread]
    virtual zumcore::utility::WideString GetDisplayName() = 0;
    /// The transition type's match name. [any thread]
    virtual zumcore::utility::ImmutableString GetMatchName() = 0;
    virtual zumcore::utility::ImmutableString GetCategory() = 0;
    /// A new instance with this one's settings, not yet in any sequence. [main thread]
    virtual zumcore::classref::InterfaceRef<ITransition> CloneTransition() = 0;
};

/// The option queries describe the transition type and come from the plug-in's description; the setters store
/// settings that the next render or dialog uses.
struct IVideoTransition : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xd016f6d4, 0x46f3, 0x45ef, 0x8c, 0xf5, 0x58,
                                                 0xb4,       0xfc,   0x59,   0x2b, 0xf9};

    /// The plug-in's description text. [main thread]
    virtual zumcore::utility::WideString GetDescription() = 0;
    /// Bits of option bytes 4 and 5 of the plug-in's description, one single-bit value each; byte 5's are the
    /// direction bits a new instance starts with. [main thread]
    virtual std::vector<uint8_t> GetOptionByte4Bits() = 0;
    virtual std::vector<uint8_t> GetOptionByte5Bits() = 0;
    /// Option flags of the plug-in's description, passed on as they stand for the project to read. [main thread]
    virtual bool IsOptionByte6Bit0Set() = 0;
    virtual bool IsOptionByte7Set() = 0;
    virtual bool IsOptionByte8Set() = 0;
    virtual bool IsOptionByte6Bit2Set() = 0;
    /// Whether the transition has a border; without one the border setters keep their values. [main thread]
    virtual bool IsOptionByte9Set() = 0;
    virtual bool IsOptionByte10Set() = 0;
    /// The stored points, as fractions of the frame. [main thread]
    virtual void GetStartPoint(zumcore::geom::PointT<float>& outPoint) = 0;
    virtual void GetEndPoint(zumcore::geom::PointT<float>& outPoint) = 0;
    virtual void GetCenterPoint(zumcore::geom::PointT<float>& outPoint) = 0;
    virtual bool IsOptionByte11Set() = 0;
    /// Whether fully opaque pixels of both sources stay fully opaque. [render threads]
    virtual bool PreservesFullyOpaquePixels() = 0;
    /// Appends the pixel formats the transition renders in; leaves ioFormats alone when it names none. [any thread]
    virtual void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
    /// The state the project stores for the instance; empty when it has none. [main thread]
    virtual MF::BinaryData GetPrivateData() = 0;
    /// Restores GetPrivateData's state; empty data drops it. [main thread]
    virtual void SetPrivateData(MF::BinaryData inData) = 0;
    virtual void SetStartPoint(const zumcore::geom::PointT<float>& inPoint) = 0;
    virtual void SetEndPoint(const zumcore::geom::PointT<float>& inPoint) = 0;
    virtual void SetCenterPoint(const zumcore::geom::PointT<float>& inPoint) = 0;
    /// Position and duration of the transition in frames. [main thread]
    virtual void SetPosition(uint32_t inPosition) = 0;
    virtual void SetDuration(uint32_t inDuration) = 0;
    virtual void SetReverse(uint8_t inReverse) = 0;
    virtual void SetOptionFlag(uint8_t inFlag) = 0;
    /// The direction bits, as one byte or as a list of single-bit values. [main thread]
    virtual void SetSelectionBits(uint8_t inBits) = 0;
    virtual void SetSelectionBitList(std::vector<uint8_t> inBits) = 0;
    virtual std::vector<uint8_t> GetSelectionBitList() = 0;
    virtual void SetBorderWidth(float inWidth) = 0;
    virtual void SetBorderColor(const uint8_t (&inRedGreenBlue)[3]) = 0;
    virtual void SetSoftness(uint32_t inLevel) = 0;
    /// Renders one frame of the transition from inFirstSource and inSecondSource into inDestination, with
    /// inSettings applied first. The render references are the renderer's, one for each source, through which
    /// the transition can have further frames made. inPosition of inDuration frames; inRenderArgument is the
    /// caller's and passed on. [render threads]
    virtual int32_t
    RenderTransitionFrame(const VideoTransitionSettings& inSettings,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inFirstSource,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inSecondSource,
                          const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inDestination,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstRenderReference,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondRenderReference,
                          uint32_t inPosition, uint32_t inDuration, const zummediatypes::TickTime& inSequenceTime,
                          const zummediatypes::FrameRate& inFrameRate, int32_t inRenderArgument) = 0;
    /// Whether the transition has a setup dialog. [main thread]
    virtual bool HasSetupDialog() = 0;
    virtual bool IsOptionByte6Bit6Set() = 0;
    /// Whether the dialog should open by itself when the transition is first applied. [main thread]
    virtual bool NeedsSetupDialog() = 0;
    /// Shows the settings dialog with previews of the outgoing and the incoming clip at inCurrentTime, and
    /// carries out its changes on inSequence. Tests the sign of the result. [main thread]
    virtual int32_t ShowTransitionSetupDialog(const zummediatypes::TickTime& inStartTime,
                                              const zummediatypes::TickTime& inCurrentTime,
                                              const zummediatypes::TickTime& inDuration,
                                              const zummediatypes::FrameRate& inFrameRate,
                                              zumcore::classref::InterfaceRef<ITrackItem> inOutgoing,
                                              zumcore::classref::InterfaceRef<ITrackItem> inIncoming,
                                              zumcore::classref::InterfaceRef<ISequence> inSequence) = 0;
    /// The sequence the transition works in; empty when none was set or it is gone. [any thread]
    virtual zumcore::classref::InterfaceRef<ISequence> GetSequence() = 0;
    /// Held weakly; a render or dialog needs one. [main thread]
    virtual void SetSequence(zumcore::classref::InterfaceRef<ISequence> inSequence) = 0;
    /// The instance's callback ID, as the filter's. [any thread]
    virtual int32_t GetFilterInstanceID() = 0;
    /// The effect's parameters that follow the transition's start and end, as parameter numbers from 1; 0 when
    /// there is none. [main thread]
    virtual uint32_t GetTransitionStartParam() = 0;
    virtual uint32_t GetTransitionEndParam() = 0;
};

/// Carries the settings of a legacy transition over to the effect that replaces it, and back.
struct IFXVideoTransition : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6178bd90, 0xebf4, 0x4b3a, 0x91, 0x2d, 0x95,
                                                 0x14,       0x78,   0xde,   0xd2, 0x8c};

    /// Writes the points, width, colour, flag and direction of inSettings into the effect's parameters, as one
    /// change without undo; effects that replace no legacy transition ignore it. [main thread]
    virtual void WriteTransitionSettings(const VideoTransitionSettings* inSettings) = 0;
    /// Writes the values of inParams back into inTrackItem's transition settings. [main thread]
    virtual void ReadTransitionSettings(zumcore::classref::InterfaceRef<IVideoTransitionTrackItem> inTrackItem,
                                        const ComponentParamVector& inParams) = 0;
};

} // namespace BE

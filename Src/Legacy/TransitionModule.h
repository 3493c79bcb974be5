#pragma once
// One legacy transition plug-in: the transition type's identity and options, answered from its property list
// and asked of the plug-in only where the list is silent, and the one path through which every selector reaches
// the plug-in. Transition instances hold their module and forward to it.

#include "API/Inc/Filter/TransitionModule.h"
#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/PluginModule.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace BE {
struct ITrackItem;
} // namespace BE

namespace ML {

/// One entry for each set bit, its value, in ascending order. [any thread]
std::vector<uint8_t> BitFlagsToVector(uint8_t inBits);

/// The sentinel stamped into the record before each call; no legacy pixel-format code has this value, so a
/// changed value after a format question is the plug-in's answer.
inline constexpr uint32_t kTransitionRecordSentinel = 0x5654524Eu;

/// The module operations report completion with this status.
inline constexpr int32_t kTransitionModule_Done = 0x20070000;
/// A setup dialog the plug-in refused or cancelled.
inline constexpr int32_t kTransitionModule_DialogFailed = int32_t(0xA00F0007u);

/// What the render needs besides the record and the frames.
struct TransitionRenderSettings
{
    float mBorderWidth = 0.0f; ///< in pixels of the reference width
    uint8_t mBorderColor[3] = {};
    uint32_t mSoftness = 0; ///< passes of the soft edge
    int32_t mReferenceWidth = 0;
    uint32_t mPart = 0;  ///< the frame index inside the transition
    uint32_t mTotal = 0; ///< the transition's length in frames
    zummediatypes::FrameRate mFrameRate;
};

class VideoTransitionModule final : public IPluginModule, public IVideoTransitionModule, public ITransitionModule
{
public:
    static constexpr zumcore::utility::Guid kIID{0xed8a3849, 0x95cd, 0x4760, 0x9b, 0x82, 0x85,
                                                 0x64,       0xf9,   0xf9,   0xf6, 0x27};

    /// A new module, to be Init'ed once. [loader thread]
    static zumcore::classref::InterfaceRef<VideoTransitionModule> Create();

    /// Takes the plug-in object, which must offer IVideoTransitionPlugin, and its property list, which may be
    /// empty. A missing or wrong plug-in breaks the input contract. [the factory, once, before any other call]
    void Init(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin, zumcore::classref::InterfaceRef<ITaRL> inTaRL);

    /// Sends one selector: stamps the record's sentinel (except for the format question), names the module as
    /// the current one, and answers the plug-in's result; -1 when the plug-in cannot be called. [any thread]
    int32_t CallPlugin(uint16_t inSelector, LegacyTransitionRecord* inRecord);
    /// The clean-up selector, for an instance whose plug-in keeps data. [any thread]
    void SendCleanup(LegacyTransitionRecord* inRecord);

    /// The pixel formats of the transition: asked of the plug-in once, with inRecord, and kept. Without a record
    /// and before the first question, ioFormats is left alone. [any thread]
    void GetPixelFormats(LegacyTransitionRecord* inRecord, std::vector<zummediatypes::PixelFormat>& ioFormats);
    /// Whether fully opaque pixels stay fully opaque. [any thread]
    bool PreservesFullyOpaquePixels();
    /// Works out, once, whether the transition renders and fetches in square pixels. [any thread]
    void ResolvePixelAspectOptions(LegacyTransitionRecord* inRecord);
    /// Whether a render of that pixel aspect, width and border width goes through square pixels; outSquareFetch
    /// tells whether frames the plug-in fetches should be square. [any thread]
    bool NeedsSquarePixels(LegacyTransitionRecord* inRecord, double inPixelAspect, int32_t inWidth, float inBorderWidth,
                           bool& outSquareFetch);

    /// Renders one frame of the transition into inDestination, field by field for interlaced destinations,
    /// through square pixels where the transition needs them, and with the border and soft edge drawn by the
    /// host. 0 on success, negative on failure. [render threads, under the instance's lock]
    int32_t RenderTransition(LegacyTransitionRecord* inRecord, const VF::FrameRef& inFirst,
                             const VF::FrameRef& inSecond, const VF::FrameRef& inDestination,
                             const TransitionRenderSettings& inSettings);

    /// Shows the plug-in's dialog; the plug-in may fetch frames of the two track items while it is open.
    /// 0 when it was accepted, kTransitionModule_DialogFailed otherwise. [main thread]
    int32_t ShowSetupDialog(LegacyTransitionRecord* inRecord, zumcore::classref::InterfaceRef<BE::ITrackItem> inFirst,
                            zumcore::classref::InterfaceRef<BE::ITrackItem> inSecond,
                            const zummediatypes::TickTime& inStartTime, const zummediatypes::FrameRate& inFrameRate);

    /// The frame fetch whose address the record carries. [the thread of the plug-in call that passed the ID]
    static int16_t SDKCallback_VideoTransition(int32_t inTime, uint16_t inSource, VmapHand* outFrame,
                                               const TlRect* inBounds, intptr_t inCallbackDataID);

    // IPluginModule
    std::string GetModuleID() override;
    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override;
    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override;

    // IVideoTransitionModule
    zumcore::utility::WideString GetTitle() override;
    zumcore::utility::ImmutableString GetMatchName() override;
    int32_t GetVersion() override;
    zumcore::utility::WideString GetCategory() override;
    zumcore::utility::WideString GetDescription() override;
    std::vector<uint8_t> GetOptionByte4Bits() override;
    std::vector<uint8_t> GetOptionByte5Bits() override;
    bool IsOptionByte6Bit0Set() override;
    bool IsOptionByte7Set() override;
    bool IsOptionByte8Set() override;
    bool IsOptionByte6Bit2Set() override;
    bool IsOptionByte9Set() override;
    bool IsOptionByte10Set() override;
    bool IsOptionByte11Set() override;
    bool IsOptionByte6Bit1Set() override;
    bool IsOptionByte6Bit6Set() override;
    bool IsOptionByte6Bit3Clear() override;
    EffectTypeVector GetEffectTypes() override;

    // ITransitionModule
    BE::MediaType GetMediaType() override;
    bool IsObsolete() override;
    FilterInfo GetFilterInfo() override;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

private:
    /// The bytes of the options property; nothing when the list is empty or lacks it.
    std::optional<std::vector<uint8_t>> ReadOptions() const;
    /// Option byte inIndex; 0 when absent or beyond a short property.
    uint8_t OptionByte(size_t inIndex) const;
    /// The 32-bit word at option byte 12; 0 when absent or short.
    uint32_t OptionWord() const;
    uint32_t AskOptions(LegacyTransitionRecord* inRecord);

    zumcore::classref::InterfaceRef<PluginImpl> mPlugin;
    zumcore::classref::InterfaceRef<ITaRL> mTaRL;

    // Each cache is filled once, under its mutex, and read without it after its flag is set.
    std::mutex mPixelFormatsMutex;
    std::vector<zummediatypes::PixelFormat> mPixelFormats;
    std::atomic<bool> mPixelFormatsReady{false};

    std::mutex mOptionsMutex;
    uint32_t mOptionsAnswer = 0;
    bool mOptionsAsked = false;
    std::atomic<bool> mOptionsResolved{false};
    bool mSquareRender = false;
    bool mSquareFetch = false;

    std::mutex mEffectTypesMutex;
    EffectTypeVector mEffectTypes;
    std::atomic<bool> mEffectTypesReady{false};
};

} // namespace ML

/*
 * Answers a host's questions about one video transition: identity comes from the plug-in object,
 * options from its property list, and the rest from selectors sent to the plug-in through
 * CallPlugin. Init must run first, since getters such as GetTitle use mPlugin without testing it.
 * Option bytes and the option word are read from the property afresh for each question. Pixel
 * formats, square-pixel choices and effect types are instead worked out once, each under its own
 * mutex, and published through an atomic flag that later callers test without locking.
 */
#include "Src/Legacy/TransitionModule.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Platform/Project/Media.h"
#include "Src/Legacy/LegacyPlugins.h"
#include "Src/Legacy/RecordFields.h"
#include "Src/Legacy/TransitionCallbackData.h"
#include "Src/Module/PluginVideoFilterModule.h"

#include <boost/nowide/utf/convert.hpp>

#include <cstring>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::WideString;

namespace {

constexpr const char* kModuleID = "Talvio Video Transition";
// IsObsolete looks this entry up; unless the result equals kDeprecateTransitionsOn, it answers
// false without reading the options.
constexpr const char* kDeprecateTransitionsKey = "ML.DeprecateTransitions";
constexpr const char* kDeprecateTransitionsOn = "true";
// A description starting with this is a key for the localizer; other text is decoded from the code
// page.
constexpr std::string_view kLocalizationKeyPrefix = "$$$/";

/// Where the options property keeps what the host reads.
enum : size_t
{
    kOptionByte_FirstBits = 4,
    kOptionByte_SecondBits = 5,
    kOptionByte_Flags = 6,
    kOptionByte_7 = 7,
    kOptionByte_8 = 8,
    kOptionByte_9 = 9,
    kOptionByte_10 = 10,
    kOptionByte_11 = 11,
    // The word takes bytes 12 to 15, so OptionWord needs a property of at least 16 bytes; one of
    // 15 bytes gives 0.
    kOptionWordOffset = 12,
};

/// Bits of option byte 6.
enum : uint8_t
{
    kOptionFlag_Bit0 = 1 << 0,
    kOptionFlag_Bit1 = 1 << 1,
    kOptionFlag_Bit2 = 1 << 2,
    kOptionFlag_Bit3 = 1 << 3,
    kOptionFlag_Bit6 = 1 << 6,
};

// Only the low 16 bits tell whether the plug-in answered anything: 0x00010000 counts as no
// options, just as 0 does.
constexpr uint32_t kOptionsAnswerMask = 0xFFFF;
/// The pixel-format question is bounded, so that a plug-in that keeps answering cannot hold the host.
constexpr uint32_t kMaxPixelFormats = 64;

// The range comes from data and size, so the text need not end in a null; Boost.Nowide puts the
// replacement character where the input is not valid.
std::string ToUTF8(const WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

} // namespace

std::vector<uint8_t> BitFlagsToVector(uint8_t inBits)
{
    std::vector<uint8_t> bits;
    // The counter is wider than a byte so that it can reach 0x100 and end the loop; in a uint8_t,
    // 0x80 would shift to 0 and the loop would never finish. For 0x05 the result is {1, 4}.
    for (unsigned bit = 1; bit <= 0x80; bit <<= 1)
        if (inBits & bit)
            bits.push_back(uint8_t(bit));
    return bits;
}

InterfaceRef<VideoTransitionModule> VideoTransitionModule::Create()
{
    return InterfaceRef<VideoTransitionModule>(zumcore::classref::MakeShared<VideoTransitionModule>());
}

void VideoTransitionModule::Init(const InterfaceRef<IPlugin>& inPlugin, InterfaceRef<ITaRL> inTaRL)
{
    // The expressions are the texts the contract reports, so they are written as callers know them.
    using IVideoTransitionPluginRef = InterfaceRef<IVideoTransitionPlugin>;
    ZUM_CONTRACT(inPlugin != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    ZUM_CONTRACT(IVideoTransitionPluginRef(inPlugin) !=
                 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    // An object may offer IVideoTransitionPlugin without being a PluginImpl, so the converted
    // reference is checked again before anything relies on it.
    mPlugin = InterfaceRef<PluginImpl>(inPlugin);
    ZUM_CONTRACT(mPlugin);
    mTaRL = std::move(inTaRL);
}

void* VideoTransitionModule::QueryInterface(const zumcore::utility::Guid& inIID)
{
    // The void pointer carries no type and the bases lie at different addresses, so a caller
    // asking for this ID must take the result as an IPluginModule pointer.
    if (inIID == zumcore::classref::InterfaceID<VideoTransitionModule>())
        return static_cast<IPluginModule*>(this);
    return zumcore::classref::AnswerInterfaces<IPluginModule, IVideoTransitionModule, ITransitionModule>(this, inIID);
}

int32_t VideoTransitionModule::CallPlugin(uint16_t inSelector, LegacyTransitionRecord* inRecord)
{
    // The format question is left out because GetPixelFormats stamps the field itself and reads
    // the answer back from it. Some selectors are sent without a record, hence the null test.
    if (inSelector != kLegacyTransition_PixelFormats && inRecord)
        WriteRecordField(*inRecord, offsetof(LegacyTransitionRecord, sentinel), kTransitionRecordSentinel);
    const InterfaceRef<IVideoTransitionPlugin> plugin(mPlugin);
    if (!plugin)
        return -1;
    // Names this module as the current one until the entry point has returned, so it has to stay a
    // named local; a temporary would end before the call.
    const ScSetCurrentPluginModule current(GetMatchName(), InterfaceRef<UnknownBase>(GetSharedFromThis()),
                                           int16_t(inSelector));
    // The plug-in gets the address of a variable that holds the record's address.
    LegacyTransitionRecord* record = inRecord;
    return plugin->CallEntryPoint(inSelector, inRecord ? static_cast<void*>(&record) : nullptr);
}

void VideoTransitionModule::SendCleanup(LegacyTransitionRecord* inRecord)
{
    // The result is dropped, so a clean-up that the plug-in refuses goes unreported.
    static_cast<void>(CallPlugin(kLegacyTransition_CleanUp, inRecord));
}

std::string VideoTransitionModule::GetModuleID()
{
    return kModuleID;
}

int32_t VideoTransitionModule::WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable)
{
    static_cast<void>(ioKey);
    // Every answer other than DoNotCache counts as cacheable. Nothing is stored under the key,
    // which is why ReadCache has nothing to restore.
    outCacheable = CallPlugin(kLegacyTransition_CacheQuery, nullptr) != kLegacyTransitionCache_DoNotCache;
    return kTransitionModule_Done;
}

int32_t VideoTransitionModule::ReadCache(zumcore::utility::RegistryKey& ioKey)
{
    static_cast<void>(ioKey);
    return kTransitionModule_Done;
}

std::optional<std::vector<uint8_t>> VideoTransitionModule::ReadOptions() const
{
    if (!mTaRL)
        return std::nullopt;
    if (mTaRL->IsEmpty())
        return std::nullopt;
    std::vector<uint8_t> data;
    // A missing property gives nullopt, while one that is present but short still gives its bytes.
    // IsOptionByte6Bit3Clear depends on that difference.
    if (!mTaRL->GetProperty(kLegacyTransitionProp_Options, data))
        return std::nullopt;
    return data;
}

uint8_t VideoTransitionModule::OptionByte(size_t inIndex) const
{
    const std::optional<std::vector<uint8_t>> options = ReadOptions();
    return options && inIndex < options->size() ? (*options)[inIndex] : 0;
}

uint32_t VideoTransitionModule::OptionWord() const
{
    const std::optional<std::vector<uint8_t>> options = ReadOptions();
    uint32_t word = 0;
    // Tested against the full 4 bytes so that a short property leaves the word at 0. The copy
    // avoids reading a uint32_t through a byte pointer, and takes the bytes in the machine's own
    // order.
    if (options && options->size() >= kOptionWordOffset + sizeof word)
        std::memcpy(&word, options->data() + kOptionWordOffset, sizeof word);
    return word;
}

bool VideoTransitionModule::PreservesFullyOpaquePixels()
{
    return (OptionWord() & kLegacyTransitionOption_PreservesOpaquePixels) != 0;
}

WideString VideoTransitionModule::GetTitle()
{
    return mPlugin->GetTitle();
}

zumcore::utility::ImmutableString VideoTransitionModule::GetMatchName()
{
    return mPlugin->GetMatchName();
}

int32_t VideoTransitionModule::GetVersion()
{
    return mPlugin->GetVersion();
}

WideString VideoTransitionModule::GetCategory()
{
    return mPlugin->GetCategory();
}

WideString VideoTransitionModule::GetDescription()
{
    if (!mTaRL || mTaRL->IsEmpty())
        return {};
    std::vector<uint8_t> data;
    // The empty test must come before the length is worked out: data[0] would not exist, and
    // size() - 1 would wrap to a huge value.
    if (!mTaRL->GetProperty(kLegacyTransitionProp_Text, data) || data.empty())
        return {};
    // A length byte, then the characters; a length beyond the data reads only what is there.
    const size_t length = std::min<size_t>(data[0], data.size() - 1);
    // For the bytes {3, 'a', 'b', 'c', 'd'} this takes "abc"; for {9, 'a', 'b'} the length is
    // min(9, 2), so it takes "ab".
    const std::string text(reinterpret_cast<const char*>(data.data() + 1), length);
    if (text.starts_with(kLocalizationKeyPrefix))
    {
        const std::u16string localized = zumcore::config::Localizer::Get(text);
        return WideString(localized.begin(), localized.end());
    }
    return MF::CodePageMultiByteToUTF16(text);
}

std::vector<uint8_t> VideoTransitionModule::GetOptionByte4Bits()
{
    return BitFlagsToVector(OptionByte(kOptionByte_FirstBits));
}

std::vector<uint8_t> VideoTransitionModule::GetOptionByte5Bits()
{
    return BitFlagsToVector(OptionByte(kOptionByte_SecondBits));
}

bool VideoTransitionModule::IsOptionByte6Bit0Set()
{
    return OptionByte(kOptionByte_Flags) & kOptionFlag_Bit0;
}

bool VideoTransitionModule::IsOptionByte7Set()
{
    return OptionByte(kOptionByte_7) != 0;
}

bool VideoTransitionModule::IsOptionByte8Set()
{
    return OptionByte(kOptionByte_8) != 0;
}

bool VideoTransitionModule::IsOptionByte6Bit2Set()
{
    return OptionByte(kOptionByte_Flags) & kOptionFlag_Bit2;
}

bool VideoTransitionModule::IsOptionByte9Set()
{
    return OptionByte(kOptionByte_9) != 0;
}

bool VideoTransitionModule::IsOptionByte10Set()
{
    return OptionByte(kOptionByte_10) != 0;
}

bool VideoTransitionModule::IsOptionByte11Set()
{
    return OptionByte(kOptionByte_11) != 0;
}

bool VideoTransitionModule::IsOptionByte6Bit1Set()
{
    return OptionByte(kOptionByte_Flags) & kOptionFlag_Bit1;
}

bool VideoTransitionModule::IsOptionByte6Bit6Set()
{
    return OptionByte(kOptionByte_Flags) & kOptionFlag_Bit6;
}

bool VideoTransitionModule::IsOptionByte6Bit3Clear()
{
    // OptionByte gives 0 for a missing property, which would look like a clear bit, so presence is
    // tested first. A property that exists but ends before byte 6 does answer true.
    return ReadOptions().has_value() && !(OptionByte(kOptionByte_Flags) & kOptionFlag_Bit3);
}

void VideoTransitionModule::GetPixelFormats(LegacyTransitionRecord* inRecord,
                                            std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished mPixelFormats.
    if (!mPixelFormatsReady.load(std::memory_order_acquire))
    {
        if (!inRecord)
            return;
        // The plug-in is questioned with this mutex held, and std::mutex is not recursive, so
        // nothing reached from those calls may come back here before the flag is set.
        std::lock_guard lock(mPixelFormatsMutex);
        if (!mPixelFormatsReady.load(std::memory_order_relaxed))
        {
            // The caller's vector is not part of the answer: only what the plug-in names is kept.
            std::vector<zummediatypes::PixelFormat> formats;
            const auto writeField = [&](size_t inOffset, uint32_t inValue) {
                WriteRecordField(*inRecord, inOffset, inValue);
            };
            writeField(offsetof(LegacyTransitionRecord, formatIndex), 0);
            uint32_t index = 0;
            for (uint32_t question = 0; question < kMaxPixelFormats; ++question)
            {
                // Stamped before each question, so that an unchanged sentinel means the plug-in named nothing.
                writeField(offsetof(LegacyTransitionRecord, sentinel), kTransitionRecordSentinel);
                // If two questions return 0 with a format and the third returns non-zero, the
                // index runs 0, 1, 2 and two formats are kept. A format that comes with a non-zero
                // result is ignored.
                const int32_t result = CallPlugin(kLegacyTransition_PixelFormats, inRecord);
                const auto answer = ReadRecordField<uint32_t>(*inRecord, offsetof(LegacyTransitionRecord, sentinel));
                if (result == 0 && answer != kTransitionRecordSentinel)
                {
                    formats.push_back(MF::SDKToBEPixelFormat(answer));
                    // The index moves on only after a format was accepted, so it equals the number
                    // kept so far; a repeated question carries the same index.
                    writeField(offsetof(LegacyTransitionRecord, formatIndex), ++index);
                    continue;
                }
                // A plug-in that names nothing at first has no list; one that has named formats ends it with a
                // non-zero answer, and an answer of 0 without a format asks it again.
                if (formats.empty() || result != 0)
                    break;
            }
            // Takes the last format code out of the field, so that the record does not leave here
            // with an answer in it.
            writeField(offsetof(LegacyTransitionRecord, sentinel), kTransitionRecordSentinel);
            // A plug-in that names nothing gets this one format, so the kept list is never empty.
            if (formats.empty())
                formats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
            mPixelFormats = std::move(formats);
            mPixelFormatsReady.store(true, std::memory_order_release);
        }
    }
    ioFormats = mPixelFormats;
}

uint32_t VideoTransitionModule::AskOptions(LegacyTransitionRecord* inRecord)
{
    // Reads and writes plain members, so the caller must hold mOptionsMutex, as
    // ResolvePixelAspectOptions does. The signed result is recast so that its bits can be tested
    // as flags.
    if (!mOptionsAsked && mOptionsAnswer == 0)
    {
        mOptionsAnswer = uint32_t(CallPlugin(kLegacyTransition_OptionsQuery, inRecord));
        mOptionsAsked = true;
    }
    return mOptionsAnswer;
}

void VideoTransitionModule::ResolvePixelAspectOptions(LegacyTransitionRecord* inRecord)
{
    if (mOptionsResolved.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(mOptionsMutex);
    if (mOptionsResolved.load(std::memory_order_relaxed))
        return;
    // The property decides when it can, and NoAspectOptions wins if both bits are set. The plug-in
    // is asked only when neither is. With no list, or an answer that has low bits but lacks the
    // Valid flag, both choices keep their initial false.
    if (mTaRL && !mTaRL->IsEmpty())
    {
        const uint32_t word = OptionWord();
        if (word & kLegacyTransitionOption_NoAspectOptions)
            mSquareRender = mSquareFetch = false;
        else if (word & kLegacyTransitionOption_BothAspectOptions)
            mSquareRender = mSquareFetch = true;
        else
        {
            const uint32_t answer = AskOptions(inRecord);
            if ((answer & kOptionsAnswerMask) == 0)
                mSquareRender = mSquareFetch = false;
            else if (answer & kLegacyTransitionOptions_Valid)
            {
                // Aspect0 governs the frames the plug-in fetches and Aspect1 the render itself;
                // the two are independent, so one may be set without the other.
                mSquareFetch = answer & kLegacyTransitionOptions_Aspect0;
                mSquareRender = answer & kLegacyTransitionOptions_Aspect1;
            }
        }
    }
    // Set last, since readers that see it take mSquareRender and mSquareFetch without the mutex.
    mOptionsResolved.store(true, std::memory_order_release);
}

bool VideoTransitionModule::NeedsSquarePixels(LegacyTransitionRecord* inRecord, double inPixelAspect, int32_t inWidth,
                                              float inBorderWidth, bool& outSquareFetch)
{
    outSquareFetch = false;
    if (inPixelAspect == 0.0 || inPixelAspect == 1.0 || double(inWidth) * inPixelAspect == double(inWidth))
        return false;
    // A border whose width does not come out whole in square pixels has to be drawn there.
    if (inBorderWidth != 0.0f &&
        !(float(zumcore::utility::FloatToInt<int32_t>(double(inBorderWidth) * inPixelAspect + 0.5)) == inBorderWidth))
    {
        // Reached when the scaled, rounded width differs from the width itself. A border of 2 at
        // aspect 0.9 gives 2.3, hence 2, and goes on to the options; at aspect 1.4 it gives 3.3,
        // hence 3, and forces square pixels whatever the options say.
        outSquareFetch = true;
        return true;
    }
    ResolvePixelAspectOptions(inRecord);
    outSquareFetch = mSquareFetch;
    return mSquareRender;
}

EffectTypeVector VideoTransitionModule::GetEffectTypes()
{
    if (!mEffectTypesReady.load(std::memory_order_acquire))
    {
        std::lock_guard lock(mEffectTypesMutex);
        if (!mEffectTypesReady.load(std::memory_order_relaxed))
        {
            // The registry, keyed by match name, is tried first and fills mEffectTypes directly;
            // the factory is needed only when it has no entry.
            if (!ReadFromRegistry(GetMatchName(), mEffectTypes))
            {
                InterfaceRef<IVideoTransitionFactory> factory(
                    zumcore::classref::CreateClassInstanceRef(kVideoTransitionFactoryClassGuid));
                // The throw leaves the ready flag unset and releases the lock, so a later call
                // starts again.
                if (!factory)
                    zumcore::config::DoThrowNullPtrException("ML::IVideoTransitionFactory");
                std::vector<zummediatypes::PixelFormat> formats;
                factory->GetSupportedPixelFormats(
                    InterfaceRef<IVideoTransitionModule>(InterfaceRef<UnknownBase>(GetSharedFromThis())), formats);
                EffectTypeVector types;
                AddPixelFormatEffects(formats, types);
                // Written before the move below, which leaves types without dependable contents.
                WriteToRegistry(GetMatchName(), types);
                mEffectTypes = std::move(types);
            }
            mEffectTypesReady.store(true, std::memory_order_release);
        }
    }
    return mEffectTypes;
}

BE::MediaType VideoTransitionModule::GetMediaType()
{
    return BE::kMediaType_Video;
}

bool VideoTransitionModule::IsObsolete()
{
    if (zumcore::debug::DebugDatabase::Instance().GetEntry(kDeprecateTransitionsKey, kDeprecateTransitionsOn) !=
        kDeprecateTransitionsOn)
        return false;
    return (OptionWord() & kLegacyTransitionOption_Deprecated) != 0;
}

FilterInfo VideoTransitionModule::GetFilterInfo()
{
    FilterInfo info;
    info.mMatchName = GetMatchName();
    if (mTaRL)
        info.mPath = ToUTF8(mTaRL->GetFilePath());
    // The plug-in's own path stands in when the property list is missing or names no file. It has
    // to be settled before mIsOutsideAllUserPluginsDir is worked out from it.
    if (info.mPath.empty())
        info.mPath = ToUTF8(mPlugin->GetFullPath());
    info.mTitle = ToUTF8(GetTitle());
    info.mCategory = ToUTF8(GetCategory());
    info.mTypeName = ToUTF8(GetDescription());
    // The version is printed as unsigned, so -1 would read "4294967295".
    info.mVersion = std::to_string(static_cast<uint32_t>(GetVersion()));
    info.mIsOutsideAllUserPluginsDir = IsPathOutsideAllUserPluginsDir(info.mPath);
    return info;
}

int32_t VideoTransitionModule::ShowSetupDialog(LegacyTransitionRecord* inRecord, InterfaceRef<BE::ITrackItem> inFirst,
                                               InterfaceRef<BE::ITrackItem> inSecond,
                                               const zummediatypes::TickTime& inStartTime,
                                               const zummediatypes::FrameRate& inFrameRate)
{
    // Must come before mSquareFetch is read below. It may itself send the options query to the
    // plug-in, ahead of the dialog.
    ResolvePixelAspectOptions(inRecord);
    TransitionCallbackData::Values values;
    values.mMode = TransitionCallbackData::kMode_Setup;
    values.mFirstSource = std::move(inFirst);
    values.mSecondSource = std::move(inSecond);
    values.mTime = inStartTime;
    values.mFrameRate = inFrameRate;
    values.mScale = 1.0f;
    values.mSquarePixels = mSquareFetch;
    const InterfaceRef<TransitionCallbackData> data = TransitionCallbackData::Create(std::move(values));
    // The plug-in finds the items only while its dialog is open.
    const ScopedCallbackID id{InterfaceRef<UnknownBase>(data)};
    const LegacyTransitionFrameFetch callback = &SDKCallback_VideoTransition;
    WriteRecordField(*inRecord, offsetof(LegacyTransitionRecord, callbackData), intptr_t{id.Get()});
    WriteRecordField(*inRecord, offsetof(LegacyTransitionRecord, callback), callback);
    // Every non-zero answer becomes the same status, so callers cannot tell a cancelled dialog
    // from a failed one. The ID lasts until this call has returned, as it is a local of this
    // method.
    return CallPlugin(kLegacyTransition_SetupDialog, inRecord) == 0 ? 0 : kTransitionModule_DialogFailed;
}

} // namespace ML

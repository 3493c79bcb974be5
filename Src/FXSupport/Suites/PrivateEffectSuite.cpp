/*
 * Implements the private effect suite as plain functions gathered in one table, which is
 * registered under three version numbers. Most entries do their work inside HostCall, and those
 * that need the live filter of an effect reference look it up with FindEffectInstance and answer
 * KX_Err_BAD_ARGUMENT when there is none. The two node ID functions are each other's counterpart,
 * from effect to renderer ID and back, and check their own arguments first through RefuseArgument.
 * Text leaves through buffers whose size the caller gives in bytes, or through a newly allocated
 * handle.
 */
#include "Src/FXSupport/Suites/PrivateEffectSuite.h"

#include "API/Inc/Support/StringValue.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/DebugTrail.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/VideoRenderer/EffectNodeID.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

constexpr std::string_view kLocalizationKeyPrefix = "$$$";
constexpr std::string_view kVerificationCategory = "tlSuiteVerificationFailed";
constexpr std::string_view kErrorEntry = "error";

/// Tells the diagnostics that a plug-in broke an argument rule, for a function that answers it with a code.
template <size_t N>
KX_Err RefuseArgument(const char (&inFunction)[N], std::string_view inExpression, int32_t inLine)
{
    // The line and function come from the caller, since __LINE__ written here would give the same
    // place for both functions that refuse arguments.
    zumcore::utility::Dictionary trail =
        zumcore::debug::CreateDebugDictionary(zumcore::utility::StringValue(__FILE__), inLine, inFunction);
    trail.Set(zumcore::debug::panko::kCheckpointLevel, zumcore::debug::panko::kCheckpointLevel_Warning);
    trail.Set(zumcore::debug::panko::kCheckpointCategory, kVerificationCategory);
    trail.Set(zumcore::debug::kDebugExpression, inExpression);
    trail.Set(kErrorEntry, int64_t(KX_PrivateEffect_BAD_ARGUMENT));
    zumcore::debug::panko::LeaveTrail(trail, zumcore::debug::GetDefaultCallstackDepth());
    return KX_PrivateEffect_BAD_ARGUMENT;
}

KX_Err PrivateEffectSuite_RegisterForIdleEvents(KX_ProgressInfo)
{
    return KX_Err_NOT_IMPLEMENTED;
}

KX_Err PrivateEffectSuite_UnRegisterForIdleEvents(KX_ProgressInfo)
{
    // Registration above is refused, so there is nothing to undo, and a plug-in that unregisters
    // regardless gets success.
    return KX_Err_NONE;
}

// inText must end in a zero unit, as its length is found by scanning for one. inBufferSize counts
// bytes, terminator included: with 4 and a converted text of 6 bytes, 3 bytes are copied and the
// fourth becomes the zero; with 1 only the terminator is written. Sizes below 1 have to be refused
// before the subtraction, because 0 - 1 turned into size_t would lift the limit altogether.
KX_Err PrivateEffectSuite_HostUTF16ToMultibyteString(const uint16_t* inText, int32_t inBufferSize, char* outBuffer)
{
    return HostCall("ML::PrivateEffectSuite_HostUTF16ToMultibyteString", Required(inText, outBuffer), [&]() -> KX_Err {
        // There must be room for the terminator at least.
        if (inBufferSize < 1)
            return KX_Err_BAD_ARGUMENT;
        const auto* text = reinterpret_cast<const char16_t*>(inText);
        const std::string converted =
            MF::UTF16ToCodePageMultiByte(std::u16string_view(text, std::char_traits<char16_t>::length(text)));
        // By bytes: a character that does not fit whole may be cut.
        const size_t count = std::min(size_t(inBufferSize - 1), converted.size());
        std::memcpy(outBuffer, converted.data(), count);
        outBuffer[count] = '\0';
        return KX_Err_NONE;
    });
}

/// Whether the text begins with the key prefix, reading no further than its terminator.
bool IsLocalizationKey(const char* inText)
{
    return std::strncmp(inText, kLocalizationKeyPrefix.data(), kLocalizationKeyPrefix.size()) == 0;
}

// Text with the key prefix is looked up in the localizer, prefix included; other text is converted
// from the code page. inBufferSize counts bytes although the output is UTF-16: 10 bytes are 5
// units, so at most 4 characters and the terminator are written. A size of 0 passes the check,
// writes nothing and still succeeds.
KX_Err PrivateEffectSuite_HostKeyStringToUTF16String(const char* inText, int32_t inBufferSize, uint16_t* outBuffer)
{
    return HostCall("ML::PrivateEffectSuite_HostKeyStringToUTF16String", Required(inText, outBuffer), [&]() -> KX_Err {
        if (inBufferSize < 0)
            return KX_Err_BAD_ARGUMENT;
        std::u16string text;
        if (IsLocalizationKey(inText))
        {
            text = zumcore::config::Localizer::Get(inText);
        }
        else
        {
            const zumcore::utility::WideString wide = MF::CodePageMultiByteToUTF16(inText);
            text.assign(wide.data(), wide.size());
        }
        const size_t bufferSize = size_t(inBufferSize);
        const size_t units = bufferSize / sizeof(char16_t);
        // One unit is held back for the terminator, and the test on units keeps 0 - 1 from
        // wrapping to a huge length. The cut is by unit, so a surrogate pair at the limit can be
        // split.
        text.resize(std::min(text.size(), units > 0 ? units - 1 : 0));
        // The terminator goes too; an odd last byte of the buffer is left alone.
        const size_t bytes = std::min((text.size() + 1) * sizeof(char16_t), bufferSize);
        std::memcpy(outBuffer, text.c_str(), bytes);
        return KX_Err_NONE;
    });
}

// On success the caller holds a new handle with the zero-terminated UTF-16 name; nothing here
// frees it or keeps a copy of it. When the allocation fails, *outName has already been set to
// null.
KX_Err PrivateEffectSuite_GetEffectName(KX_ProgressInfo inEffectRef, TlHandle* outName)
{
    return HostCall("ML::PrivateEffectSuite_GetEffectName", inEffectRef, Required(outName),
                    [&](FXEffectReference& inEffect) -> KX_Err {
                        const InterfaceRef<FXVideoFilter> instance = FindEffectInstance(inEffect);
                        if (!instance)
                            return KX_Err_BAD_ARGUMENT;
                        const zumcore::utility::WideString name = instance->GetDisplayName();
                        // The size is in bytes with the terminator counted: a name of 4 characters
                        // needs (4 + 1) * 2 = 10.
                        const size_t bytes = (name.size() + 1) * sizeof(char16_t);
                        *outName = TlNewHandle(static_cast<uint32_t>(bytes));
                        if (!*outName)
                            return KX_Err_OUT_OF_MEMORY;
                        std::memcpy(**outName, name.c_str(), bytes);
                        return KX_Err_NONE;
                    });
}

KX_Err PrivateEffectSutie_KX_GetCurrentState_Async(KX_ProgressInfo)
{
    return KX_Err_NOT_IMPLEMENTED;
}

// The event is queued on the instance, so a reference without one is refused instead of being
// quietly ignored.
KX_Err PrivateEffectSuite_PushSingleIdleEvent(KX_ProgressInfo inEffectRef)
{
    return HostCall("ML::PrivateEffectSuite_PushSingleIdleEvent", inEffectRef,
                    [&](FXEffectReference& inEffect) -> KX_Err {
                        const InterfaceRef<FXVideoFilter> instance = FindEffectInstance(inEffect);
                        if (!instance)
                            return KX_Err_BAD_ARGUMENT;
                        instance->QueueIdleEvent();
                        return KX_Err_NONE;
                    });
}

// The mark is set on the reference itself, which is why no instance is looked up here, unlike in
// the idle event function.
KX_Err PrivateEffectSuite_SetSequenceDataNeedsSerialization(KX_ProgressInfo inEffectRef)
{
    return HostCall("ML::PrivateEffectSuite_SetSequenceDataNeedsSerialization", inEffectRef,
                    [&](FXEffectReference& inEffect) { inEffect.SetSequenceDataNeedsSerialization(true); });
}

KX_Err PrivateEffectSuite_GetEffectNodeID(KX_ProgressInfo inEffectRef, uint32_t* outVideoNodeID)
{
    if (!outVideoNodeID)
        return RefuseArgument("ML::PrivateEffectSuite_GetEffectNodeID", "outVideoNodeID != 0", __LINE__);
    return HostCall("ML::PrivateEffectSuite_GetEffectNodeID", inEffectRef, [&](FXEffectReference& inEffect) -> KX_Err {
        const InterfaceRef<FXVideoFilter> instance = FindEffectInstance(inEffect);
        // The lookup result is not tested on its own: the check on filter decides for both steps,
        // and the output is written only after it.
        const InterfaceRef<BE::IVideoFilter> filter(instance);
        if (!filter)
            return KX_Err_BAD_ARGUMENT;
        *outVideoNodeID = GetEffectNodeIDFromVideoFilter(filter);
        return KX_Err_NONE;
    });
}

// Turns a node ID back into the reference a plug-in can pass to the other functions. *outEffectRef
// is written only once an instance was found and its reference block proved valid, so after a
// failure it keeps its earlier value.
KX_Err PrivateEffectSuite_GetEffectRef(int32_t inVideoNodeID, KX_ProgressInfo* outEffectRef)
{
    if (inVideoNodeID == 0)
        return RefuseArgument("ML::PrivateEffectSuite_GetEffectRef", "inVideoNodeID != 0", __LINE__);
    if (!outEffectRef)
        return RefuseArgument("ML::PrivateEffectSuite_GetEffectRef", "outEffectRef != 0", __LINE__);
    // Both arguments were checked above with a trail of their own, hence the constant true.
    return HostCall("ML::PrivateEffectSuite_GetEffectRef", RequiredArgs(true), [&]() -> KX_Err {
        const InterfaceRef<FXVideoFilter> instance(GetVideoFilterFromEffectNodeID(inVideoNodeID));
        if (!instance)
            return KX_Err_BAD_ARGUMENT;
        // The instance's own block, which lives as long as the instance.
        FXEffectReference& effect = instance->GetEffectReference();
        if (!FXEffectReference::IsValidEffectRef(&effect))
            return KX_Err_BAD_ARGUMENT;
        *outEffectRef = effect.AsProgressInfo();
        return KX_Err_NONE;
    });
}

const SuiteRegistration kPrivateEffectSuites[] = {
    {kKXFXPrivateEffectSuite, 3, &kPrivateEffectSuite},
    {kKXFXPrivateEffectSuite, 5, &kPrivateEffectSuite},
    {kKXFXPrivateEffectSuite, 6, &kPrivateEffectSuite},
};

} // namespace

// Entries are matched to the table type by position, so their order must follow its members.
// Versions 3, 5 and 6 share this one object, and a change to an entry reaches plug-ins that ask
// for any of them.
const KX_PrivateEffectSuite3 kPrivateEffectSuite = {
    &PrivateEffectSuite_RegisterForIdleEvents,
    &PrivateEffectSuite_UnRegisterForIdleEvents,
    &PrivateEffectSuite_HostUTF16ToMultibyteString,
    &PrivateEffectSuite_HostKeyStringToUTF16String,
    &PrivateEffectSuite_GetEffectName,
    &PrivateEffectSutie_KX_GetCurrentState_Async,
    &PrivateEffectSuite_PushSingleIdleEvent,
    &PrivateEffectSuite_SetSequenceDataNeedsSerialization,
    &PrivateEffectSuite_GetEffectNodeID,
    &PrivateEffectSuite_GetEffectRef,
};

int32_t RegisterPrivateEffectSuite()
{
    return RegisterSuiteGroup(kPrivateEffectSuites);
}

} // namespace ML

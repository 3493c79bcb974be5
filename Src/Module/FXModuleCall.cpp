#include "Src/Module/FXModuleCall.h"

#include "API/Inc/Support/LogLine.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/SDKErrors.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/System/FaultGuard.h"
#include "Src/FXSupport/FXInData.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

namespace {

// Plug-ins write their texts in the system code page, which is UTF-8.
std::u16string ToUTF16(std::string_view inText)
{
    const zumcore::utility::WideString wide = MF::CodePageMultiByteToUTF16(inText);
    return std::u16string(wide.begin(), wide.end());
}

// Reports name a fixed place rather than __FILE__ and __LINE__, so that they read the same in every build and
// tools that sort crash reports can group them across versions.
constexpr char kReportSourceFile[] = "Src/Module/FXModuleCall.cpp";
constexpr char16_t kReportSourceFileWide[] = u"Src/Module/FXModuleCall.cpp";
constexpr int32_t kReportErrorLine = 110;
constexpr int32_t kGuardLine = 129;
constexpr char16_t kReportErrorFunction[] = u"ML::`anonymous-namespace'::ReportError";
constexpr const char kGuardFunction[] = "ML::`anonymous-namespace'::CallFXFilterModuleGuarded";

constexpr std::string_view kRenderErrorTitleKey =
    "$$$/ErrorReport/FXVideoFilterModule/RenderErrorTitle=Software Render Error";
constexpr std::string_view kReturnedErrorKey =
    "$$$/ErrorReport/FXVideoFilterModule/CallFXFilterModuleGuardedErr=Software effect returned error.";
constexpr std::string_view kLowLevelExceptionKey =
    "$$$/ErrorReport/FXVideoFilterModule/CallFXFilterModuleGuardedExc=A low-level exception occurred.";
constexpr char16_t kComponentTypeKey[] = u"$$$/ErrorReport/ComponentTypeFXVideoFilter=FXVideoFilter";
constexpr std::string_view kCrashedComponentName = "FXVideoFilter";
constexpr std::string_view kCallModuleLockSite = "FXVideoFilterModule::CallModule";
constexpr std::string_view kLocalizationKeyPrefix = "$$$";

struct EntryArguments
{
    int32_t mCommand;
    KX_InData* mInData;
    KX_OutData* mOutData;
    KX_ParamDef** mParams;
    KX_LayerDef* mOutput;
    void* mExtra;
};

std::u16string ToU16(const WideString& inText)
{
    return std::u16string(inText.begin(), inText.end());
}

/// Results a plug-in gives without anything having gone wrong: an unsupported parameter type fails set-up on its
/// own terms, an interrupt is a request of the user, and refused out flags are answered by the module.
bool IsReportedResult(KX_Err inResult)
{
    return inResult != KX_Err_NONE && inResult != KX_Err_UNRECOGNIZED_PARAM_TYPE && inResult != KX_Err_INTERRUPT &&
           inResult != KX_Err_OUT_FLAGS_REFUSED;
}

/// Where in the clip the plug-in was; -1 when the record tells no time.
double EffectOffsetSeconds(const KX_InData* inInData)
{
    if (!inInData || inInData->time_scale == 0)
        return -1.0;
    return static_cast<double>(inInData->current_time) / static_cast<double>(inInData->time_scale);
}

void ReportError(std::string_view inMessageKey, KX_Err inError, int32_t inCommand, const WideString& inComponentName,
                 const ImmutableString& inMatchName, const KX_InData* inInData)
{
    MF::ErrorReport& report = MF::ErrorReport::Get();
    if (!report.IsEnabled())
        return;
    const double offset = EffectOffsetSeconds(inInData);
    const std::u16string matchName = ToUTF16(inMatchName.View());
    MF::ErrorProperties properties{
        {"moduleFilePath", std::u16string(kReportSourceFileWide)},
        {"moduleLine", int64_t{kReportErrorLine}},
        {"moduleFunction", std::u16string(kReportErrorFunction)},
        {"effect", matchName},
        {"errorCode", int64_t{inError}},
        {"componentName", ToU16(inComponentName)},
        {"componentType", std::u16string(kComponentTypeKey)},
        {"componentSelector", int64_t{inCommand}},
    };
    // Readers go by position, so a report without a time keeps the place with an empty entry.
    if (offset >= 0.0)
        properties.emplace_back("effectOffsetSeconds", offset);
    else
        properties.emplace_back();
    report.Report(kRenderErrorTitleKey, inMessageKey, std::move(properties));
}

zumcore::utility::Dictionary GuardDictionary(const ImmutableString& inMatchName, int32_t inCommand)
{
    zumcore::utility::Dictionary dictionary = zumcore::debug::CreateDebugDictionary(
        zumcore::utility::StringValue(kReportSourceFile), kGuardLine, zumcore::utility::StringValue(kGuardFunction));
    dictionary.Set("filter", inMatchName.View());
    dictionary.Set(zumcore::debug::kDebugModule, inMatchName.View());
    dictionary.Set("selector", int64_t{inCommand});
    dictionary.Set("checkpoint", "Machine Exception");
    dictionary.Set("level", "error");
    dictionary.Set("category", "exception");
    return dictionary;
}

/// Runs the entry point inside the fault guard. Nothing in the guarded lambda owns a resource: a fault jumps
/// straight out of it.
KX_Err CallFXFilterModuleGuarded(KX_EffectEntryPoint inEntryPoint, const EntryArguments& inArguments,
                                 const WideString& inTitle, const ImmutableString& inMatchName)
{
    KX_Err result = KX_Err_GENERIC;
    const zumcore::system::GuardOutcome outcome = zumcore::system::RunGuarded([&] {
        result = inEntryPoint(inArguments.mCommand, inArguments.mInData, inArguments.mOutData, inArguments.mParams,
                              inArguments.mOutput, inArguments.mExtra);
        if (IsReportedResult(result))
            ReportError(kReturnedErrorKey, result, inArguments.mCommand, inTitle, inMatchName, inArguments.mInData);
    });
    if (outcome.Completed())
        return result;

    // A plug-in that lets an exception out has left its state as undefined as one that faulted, so both are
    // treated as a crash.
    if (outcome.Threw())
        zumcore::logging::LogException(outcome.mException, zumcore::utility::StringValue(kGuardFunction));
    zumcore::utility::exceptions::ReportGuardedFault(outcome, GuardDictionary(inMatchName, inArguments.mCommand));
    WriteCrashedEffectPluginFile();
    ReportError(kLowLevelExceptionKey, KX_Err_GENERIC, inArguments.mCommand, inTitle, inMatchName, inArguments.mInData);
    const std::u16string title = ToU16(inTitle);
    ShowPluginCrashReportDialog(kCrashedComponentName, title, inArguments.mCommand);
    return KX_Err_GENERIC;
}

/// Holds the record's data handles locked for one call. The handle a command may replace stays unlocked, so
/// that the plug-in can dispose of it or resize it.
class DataHandleLocks
{
public:
    DataHandleLocks(const KX_InData& inInData, int32_t inCommand)
    {
        if (inCommand != KX_Cmd_GLOBAL_SETDOWN)
            mGlobal = Lock(inInData.global_data);
        if (inCommand != KX_Cmd_SEQUENCE_RESETUP && inCommand != KX_Cmd_SEQUENCE_FLATTEN &&
            inCommand != KX_Cmd_SEQUENCE_SETDOWN)
            mSequence = Lock(inInData.sequence_data);
        if (inCommand != KX_Cmd_FRAME_SETUP && inCommand != KX_Cmd_FRAME_SETDOWN)
            mFrame = Lock(inInData.frame_data);
    }
    ~DataHandleLocks()
    {
        Unlock(mFrame);
        Unlock(mSequence);
        Unlock(mGlobal);
    }
    DataHandleLocks(const DataHandleLocks&) = delete;
    DataHandleLocks& operator=(const DataHandleLocks&) = delete;

private:
    static TlHandle Lock(KX_Handle inHandle)
    {
        TlHandle handle = reinterpret_cast<TlHandle>(inHandle);
        if (handle)
            TlHLock(handle);
        return handle;
    }
    static void Unlock(TlHandle inHandle)
    {
        if (inHandle)
            TlHUnlock(inHandle);
    }

    TlHandle mGlobal = nullptr;
    TlHandle mSequence = nullptr;
    TlHandle mFrame = nullptr;
};

void PrepareOutData(const KX_InData& inInData, KX_OutData& outOutData)
{
    outOutData.out_flags = 0;
    outOutData.return_msg[0] = 0;
    outOutData.global_data = inInData.global_data;
    outOutData.sequence_data = inInData.sequence_data;
    outOutData.frame_data = inInData.frame_data;
}

} // namespace

KX_Err CallModule(IFXCallTarget& inModule, int32_t inCommand, KX_InData* in_data, KX_OutData* out_data,
                  KX_ParamDef** inParams, KX_LayerDef* inOutput, void* inExtra, bool inLockModule)
{
    const FXEntryPointLease entryPoint = inModule.AcquireEntryPoint();
    if (!entryPoint.Get())
        return KX_Err_GENERIC;

    const ImmutableString matchName = inModule.GetMatchName();
    // The scope's reference keeps the module alive for the call, so no reset can be asked for from inside it. The
    // final set-down runs while the module's last owner is being released; the weak reference is empty then and
    // the scope names the module by its match name alone.
    const ScSetCurrentPluginModule current(matchName,
                                           InterfaceRef<UnknownBase>(inModule.GetModuleObject().GetWeakReference()),
                                           static_cast<int16_t>(inCommand));
    std::optional<zumcore::threads::ScopedLock> moduleLock;
    if (inLockModule)
        moduleLock.emplace(inModule.GetModuleLock(), kCallModuleLockSite);
    return CallFXFilterModuleGuarded(entryPoint.Get(), {inCommand, in_data, out_data, inParams, inOutput, inExtra},
                                     inModule.GetTitle(), matchName);
}

KX_Err CallFXFilter(IFXCallTarget& inModule, int32_t inCommand, KX_InData* in_data, KX_OutData* out_data,
                    KX_ParamDef** inParams, KX_LayerDef* inOutput, void* inExtra, bool inLockModule)
{
    ZUM_CONTRACT(in_data != 0);  // NOLINT(modernize-use-nullptr): the contract reports this text
    ZUM_CONTRACT(out_data != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    FXInData::StampVersion(*in_data);
    PrepareOutData(*in_data, *out_data);
    KX_Err result = KX_Err_GENERIC;
    {
        const DataHandleLocks locks(*in_data, inCommand);
        result = CallModule(inModule, inCommand, in_data, out_data, inParams, inOutput, inExtra, inLockModule);
    }
    ReportPluginMessage(*out_data);
    return result;
}

void ReportPluginMessage(const KX_OutData& inOutData)
{
    const char* begin = inOutData.return_msg;
    if (begin[0] == 0)
        return;
    // A plug-in that filled the whole field left no terminator; the message ends with the field.
    const void* terminator = std::memchr(begin, 0, sizeof(inOutData.return_msg));
    const char* end = terminator ? static_cast<const char*>(terminator) : begin + sizeof(inOutData.return_msg);
    const std::string_view message(begin, static_cast<size_t>(end - begin));

    const std::u16string text =
        message.starts_with(kLocalizationKeyPrefix) ? zumcore::config::Localizer::Get(message) : ToUTF16(message);
    if ((inOutData.out_flags & KX_OutFlag_MESSAGE_IS_ERROR) != 0)
        SDKErrors::SetSDKErrorString(text, u"");
    else
        SDKErrors::SetSDKInfoString(text, u"");
}

void LogGlobalSetupFailure(KX_Err inError) noexcept
{
    static std::mutex sLogMutex;
    try
    {
        char number[16];
        const std::to_chars_result written = std::to_chars(std::begin(number), std::end(number), inError);
        std::string line = "KX_Cmd_GLOBAL_SETUP returned error ";
        line.append(number, written.ptr);
        line += '.';

        const std::filesystem::path folder = PluginSupport::GetStateFolder();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::lock_guard lock(sLogMutex);
        std::ofstream log(folder / kPluginLoadingLogName, std::ios::app);
        if (log.is_open())
            log << line << EndLogLine;
    }
    catch (...)
    {
        // The log is a help for the user; a failure to write it must not fail the start-up.
    }
}

} // namespace ML

#include "Host/FailureWatch.h"

#include <boost/nowide/utf/convert.hpp>

#include <string_view>
#include <variant>

namespace VantrelHost {

namespace {

constexpr std::string_view kEffectTraceCategory = "FXVideoFilter";
/// The level at which the effect instance traces its frame commands.
constexpr int32_t kFrameTraceLevel = 6;
constexpr std::string_view kFrameSetupFailedTrace = "KX_Cmd_FRAME_SETUP failed.";

/// The plug-in commands whose reported errors fail a render, by the numbers of the effect protocol. Errors of
/// other commands are the plug-in's own business.
struct WatchedCommand
{
    int64_t mCommand;
    std::string_view mName;
};
constexpr WatchedCommand kWatchedCommands[] = {
    {5, "sequence set-up"}, {6, "sequence re-set-up"}, {10, "frame set-up"}, {11, "render"}, {12, "frame set-down"},
};
/// The default text of the report that a fault or an exception inside a plug-in call leaves.
constexpr std::string_view kCrashMessage = "=A low-level exception occurred.";

thread_local const std::string* tCurrentEffect = nullptr;
thread_local int64_t tCurrentFrame = -1;

std::string ToUTF8(const std::u16string& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

/// The command's name when it is one whose failure fails the render; empty otherwise.
std::string_view CommandName(int64_t inCommand)
{
    for (const WatchedCommand& watched : kWatchedCommands)
        if (watched.mCommand == inCommand)
            return watched.mName;
    return {};
}

/// "EFFECT" or "EFFECT, frame N" for the call this thread is making.
std::string CurrentCall(const std::string& inFallbackName)
{
    std::string text = tCurrentEffect ? *tCurrentEffect : inFallbackName;
    if (tCurrentFrame >= 0)
        text += ", frame " + std::to_string(tCurrentFrame);
    return text;
}

template <class T>
const T* FindProperty(const MF::ErrorProperties& inProperties, std::string_view inName)
{
    for (const auto& [name, value] : inProperties)
        if (name == inName)
            return std::get_if<T>(&value);
    return nullptr;
}

} // namespace

FailureWatch::FailureWatch()
{
    mPreviousErrorSink =
        MF::ErrorReport::Get().SetSink([this](const MF::ErrorReportEntry& inEntry) { OnErrorReport(inEntry); });
    mPreviousDialogSink =
        ML::SetCrashDialogSink([this](const ML::PluginCrashDialog& inDialog) { OnCrashDialog(inDialog); });
    // The crash dialog that follows every guarded fault says it once, with the effect's name.
    mPreviousFaultSink = zumcore::utility::exceptions::SetGuardedFaultSink([](const auto&) {});
    mPreviousTraceSink =
        zumcore::debug::SetTraceSink([this](const zumcore::debug::TraceRecord& inRecord) { OnTrace(inRecord); });
    zumcore::debug::SetTraceLevel(kEffectTraceCategory, kFrameTraceLevel);
}

FailureWatch::~FailureWatch()
{
    zumcore::debug::SetTraceLevel(kEffectTraceCategory, zumcore::debug::kTraceLevel_Off);
    zumcore::debug::SetTraceSink(std::move(mPreviousTraceSink));
    zumcore::utility::exceptions::SetGuardedFaultSink(std::move(mPreviousFaultSink));
    ML::SetCrashDialogSink(std::move(mPreviousDialogSink));
    MF::ErrorReport::Get().SetSink(std::move(mPreviousErrorSink));
}

void FailureWatch::SetCurrentCall(const std::string* inMatchName, int64_t inFrame)
{
    tCurrentEffect = inMatchName;
    tCurrentFrame = inFrame;
}

void FailureWatch::Fail(std::string inLine)
{
    std::lock_guard lock(mMutex);
    if (mFailed.load(std::memory_order_relaxed))
        return;
    mFirstFailure = std::move(inLine);
    mFailed.store(true, std::memory_order_release);
}

std::string FailureWatch::FirstFailure() const
{
    std::lock_guard lock(mMutex);
    return mFirstFailure;
}

void FailureWatch::OnErrorReport(const MF::ErrorReportEntry& inEntry)
{
    const int64_t* command = FindProperty<int64_t>(inEntry.mProperties, "componentSelector");
    if (!command || CommandName(*command).empty())
        return;
    const std::u16string* effect = FindProperty<std::u16string>(inEntry.mProperties, "effect");
    const int64_t* code = FindProperty<int64_t>(inEntry.mProperties, "errorCode");
    std::string line = CurrentCall(effect ? ToUTF8(*effect) : std::string());
    if (inEntry.mMessageKey.ends_with(kCrashMessage))
        line += ": the plug-in crashed in its " + std::string(CommandName(*command)) + " command (command " +
                std::to_string(*command) + ")";
    else
        line += ": the plug-in failed its " + std::string(CommandName(*command)) + " command (command " +
                std::to_string(*command) + ", error " + std::to_string(code ? *code : 0) + ")";
    Fail(std::move(line));
}

void FailureWatch::OnCrashDialog(const ML::PluginCrashDialog& inDialog)
{
    std::string line =
        CurrentCall(ToUTF8(inDialog.mTitle)) + ": the plug-in crashed in command " + std::to_string(inDialog.mSelector);
    if (const std::string_view name = CommandName(inDialog.mSelector); !name.empty())
        line += " (" + std::string(name) + ")";
    Fail(std::move(line));
}

void FailureWatch::OnTrace(const zumcore::debug::TraceRecord& inRecord)
{
    if (inRecord.mCategory == kEffectTraceCategory && inRecord.mText.starts_with(kFrameSetupFailedTrace))
        Fail(CurrentCall("an effect") + ": the plug-in failed to set up the frame");
}

} // namespace VantrelHost

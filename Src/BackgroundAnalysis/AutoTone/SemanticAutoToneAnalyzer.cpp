/*
 * Carries one auto tone analysis from the request to the finished effect. StartAnalysis hands the
 * provider a progress relay and chains the completion step onto the future it gets back. Both the
 * relay and the completion go through the writers, with the target itself as the executor of the
 * edits. The start time is stored at the start and subtracted on completion for the timing trace.
 * An analysis that cannot start yields a failed future rather than an empty one, so the caller has
 * an outcome to ask for in that case too.
 */
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalyzer.h"

#include "Platform/Base/Errors.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Trace.h"
#include "Src/BackgroundAnalysis/ProviderRegistry.h"

#include <locale>
#include <sstream>
#include <string>

namespace ML::SemanticAutoTone {

using zumcore::classref::InterfaceRef;

namespace {

constexpr std::string_view kTraceCategory = "AutoTone";
constexpr int32_t kTimingTraceLevel = 7;
constexpr double kTicksPerSecond = 1e7;
constexpr uint64_t kNanosPerTick = 100;

constexpr const char* kNoProviderText = "AutoToneAPIProvider implementation class wasn't registered";
constexpr const char* kNoExecutorText = "SemanticAutoToneAnalyzer:: Failed to start analysis";

/// The platform clock in 100 ns ticks. It never goes back, so a measured time is never negative.
int64_t TicksNow()
{
    using zumcore::utility::HighPrecisionTime;
    // Whole ticks only: the division drops the rest, so 250 ns count as 2 ticks.
    return int64_t(HighPrecisionTime::ConvertToNanos(HighPrecisionTime::GetCurrentTimeStamp()) / kNanosPerTick);
}

/// Whether the timing trace is on; asked again only after the trace settings changed.
bool TimingTraceEnabled()
{
    static std::atomic<uint64_t> sCached{0}; // change count + 1 in the high half, the answer in bit 0
    // The added one keeps the high half from being 0 at a count of 0, so the initial cache value
    // does not pass for an answer. With a count of 0 and the trace on, the stored value is
    // 0x100000001: the high half is 1 and bit 0 is set.
    const uint64_t change = uint64_t(zumcore::debug::TraceChangeCount()) + 1;
    // Count and answer share one atomic word, so a thread cannot pair the answer of one count with
    // another count. No other data hangs on the value, so relaxed order is enough; threads that
    // miss together simply both ask.
    const uint64_t cached = sCached.load(std::memory_order_relaxed);
    if ((cached >> 32) == change)
        return (cached & 1) != 0;
    // The count was read before this question. If the settings change in between, the answer is
    // filed under the older count and the next call asks again.
    const bool enabled = zumcore::debug::TraceEnabled(kTraceCategory, kTimingTraceLevel);
    sCached.store(change << 32 | uint64_t(enabled), std::memory_order_relaxed);
    return enabled;
}

template <class T>
zumcore::async::Future<T> MakeFailedFuture(std::exception_ptr inException)
{
    auto pair = zumcore::async::MakeFuturePromisePair<T>(zumcore::async::GetDefaultExecutor());
    pair.mPromise.SetException(inException);
    // The future is a member of a local, not a local itself, so without the move the return would
    // copy it.
    return std::move(pair.mFuture);
}

/// The object that runs the target's edits: a track item runs its own, and so does a master clip.
InterfaceRef<BE::IExecutor> ExecutorOf(const AutoToneTarget& inTarget)
{
    // Both alternatives must yield the same type for the visitor, hence the explicit conversion. A
    // target that cannot run edits gives an empty reference, which StartAnalysis tests for.
    return boost::apply_visitor([](const auto& inObject) { return InterfaceRef<BE::IExecutor>(inObject); }, inTarget);
}

} // namespace

SemanticAutoToneAnalyzer::SemanticAutoToneAnalyzer(std::function<void(float)> inProgressCallback)
    : mProgressCallback(std::move(inProgressCallback))
{}

SemanticAutoToneAnalyzer::~SemanticAutoToneAnalyzer() = default;

zumcore::async::Future<AutoToneKeyframes>
SemanticAutoToneAnalyzer::StartAnalysis(const InterfaceRef<BE::IComponent>& inComponent, const AutoToneTarget& inTarget,
                                        std::optional<zummediatypes::TickTime> inTime)
{
    // Stays empty on the two paths that cannot start. That emptiness selects the failure at the
    // end, and message then holds the reason.
    zumcore::async::Future<AutoToneKeyframes> result;
    std::string message;
    const auto provider = GetAutoToneAPIProvider();
    mStartTicks.store(TicksNow());
    if (!provider)
    {
        message += kNoProviderText;
    }
    else
    {
        const InterfaceRef<BE::IExecutor> executor = ExecutorOf(inTarget);
        // A clip on a timeline is analysed over its whole length.
        const std::optional<zummediatypes::TickTime> time =
            inTarget.which() == 0 ? std::optional<zummediatypes::TickTime>() : inTime;
        // The relay holds the analyzer weakly, the completion holds it strongly: a provider that
        // keeps its progress callback does not prolong the analyzer's life, while a pending result
        // does. Both are taken before the provider is called, so an analyzer without an owner
        // throws with nothing started.
        std::weak_ptr<SemanticAutoToneAnalyzer> weakSelf = weak_from_this();
        std::shared_ptr<SemanticAutoToneAnalyzer> self = shared_from_this();
        if (!executor)
        {
            message += kNoExecutorText;
        }
        else
        {
            auto relay = [weakSelf, inComponent, executor](float inProgress) {
                if (auto analyzer = weakSelf.lock())
                    analyzer->RelayProgress(inComponent, executor, inProgress);
            };
            const auto params = provider->GetAutoToneParams(inTarget, time, inComponent, std::move(relay));
            // A provider that returns no future counts as cancelled, not as a failed start: the
            // caller finds FutureIsCancelledException instead of kAutoToneStartFailure.
            if (params.IsEmpty())
            {
                result = MakeFailedFuture<AutoToneKeyframes>(
                    std::make_exception_ptr(zumcore::async::FutureIsCancelledException()));
            }
            else
            {
                // Conversion and writing run on the executor of the provider's future. The
                // caller's future succeeds only after the write, and with the same keyframes.
                result = params.OnSuccessWithExecutor(
                    params.GetExecutor(),
                    [self = std::move(self), inComponent, executor](const MLUtils::AutoToneParams& inParams) {
                        return self->OnAnalysisComplete(inComponent, executor, MakeAutoToneKeyframes(inParams));
                    });
                // Nobody need wait for the result: the analysis holds itself until the provider has answered,
                // so that the result is written also after its starter has gone or lost interest.
                result.KeepAlive(result.GetState());
            }
        }
    }
    if (result.IsEmpty())
    {
        result = MakeFailedFuture<AutoToneKeyframes>(
            std::make_exception_ptr(zumcore::config::zum_exception(message, kAutoToneStartFailure)));
    }
    return result;
}

void SemanticAutoToneAnalyzer::RelayProgress(const InterfaceRef<BE::IComponent>& inComponent,
                                             const InterfaceRef<BE::IExecutor>& inExecutor, float inProgress)
{
    if (mProgressCallback)
        mProgressCallback(inProgress);
    SetAutoToneProgress(inComponent, inExecutor, inProgress);
}

AutoToneKeyframes SemanticAutoToneAnalyzer::OnAnalysisComplete(const InterfaceRef<BE::IComponent>& inComponent,
                                                               const InterfaceRef<BE::IExecutor>& inExecutor,
                                                               const AutoToneKeyframes& inKeyframes)
{
    // The values go first, so the finished progress is not shown before they are written; if the
    // write throws, the progress stays where it was.
    WriteAutoToneKeyframes(inComponent, inExecutor, inKeyframes);
    SetAutoToneProgress(inComponent, inExecutor, kSemanticAutoToneProgressSliderMax);
    if (TimingTraceEnabled())
    {
        std::ostringstream line;
        // The classic locale keeps the decimal point whatever the global locale is: 25,000,000
        // ticks print as 2.5s.
        line.imbue(std::locale::classic());
        line << "Auto Tone Analysis for clip completed in " << double(TicksNow() - mStartTicks.load()) / kTicksPerSecond
             << "s\r\n";
        zumcore::debug::Trace(kTraceCategory, kTimingTraceLevel, line.str());
    }
    return inKeyframes;
}

} // namespace ML::SemanticAutoTone

/*
 * Builds a small project with two colour effects and stands in for the analysis provider, so that
 * tests decide when and how a request is answered. The class factory creates the provider objects,
 * which tests never hold, so both sides meet in one process-wide script: the provider stores its
 * arguments and promise there, and the test takes them out by index. Reset must supply an event
 * loop before a call is made, because the returned future is bound to it. Results then move only
 * when the test answers the promise and pumps that loop.
 */
#pragma once
// A clip on a timeline and its source clip, each with the colour effect's parameters, and a provider whose
// answers the test gives: it keeps each call's arguments and the promise of its result.

#include "API/Inc/Filter/AnalysisProviders.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Project/AutoToneAnalytics.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

namespace test {

using zumcore::classref::InterfaceRef;

/// The colour effect's parameters at their indexes; saturation starts at 100, the other values at 0.
inline std::vector<BE::ParamSpec> SevrinParams()
{
    // Parameters are looked up by position, so the order of these calls must match the index
    // constants; inserting one shifts all that follow.
    std::vector<BE::ParamSpec> params;
    params.push_back(BE::ParamSpec::Of(u"Auto", false));
    // Starts at 100, while a written result sets it to 50, so a test can tell the two apart.
    params.push_back(BE::ParamSpec::Of(u"Intensity", 100.0));
    params.push_back(BE::ParamSpec::Of(u"Auto Tone Active", false));
    // Starts at -1, which differs from the reported fractions and from the 1.0 of a finished
    // analysis.
    params.push_back(BE::ParamSpec::Of(u"Auto Tone Progress", -1.0));
    params.push_back(BE::ParamSpec::Of(u"Analytics", MF::BinaryData()));
    for (const char16_t* name : {u"Temperature", u"Tint"})
        params.push_back(BE::ParamSpec::Of(name, 0.0));
    params.push_back(BE::ParamSpec::Of(u"Saturation", 100.0));
    for (const char16_t* name : {u"Exposure", u"Contrast", u"Highlights", u"Shadows", u"Whites", u"Blacks"})
        params.push_back(BE::ParamSpec::Of(name, 0.0));
    return params;
}

// T must be the type the parameter was created with, such as double for sliders or bool for flags.
// An index without a parameter is not checked for here.
template <class T>
T StaticValue(const InterfaceRef<BE::IComponent>& inComponent, uint32_t inIndex)
{
    MF::Keyframe<T> keyframe;
    inComponent->GetParam(inIndex)->GetStaticValue(keyframe);
    return keyframe.GetValue();
}

// The parameter holds serialized JSON as raw bytes; the local copy keeps them alive while they are
// parsed.
inline BE::Analytics::AutoToneAnalyticsData StoredAnalytics(const InterfaceRef<BE::IComponent>& inComponent)
{
    const auto bytes = StaticValue<MF::BinaryData>(inComponent, ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex);
    return BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(bytes.GetData(), bytes.GetSize());
}

/// A project with one clip in a sequence; the clip and its source clip each carry a colour effect.
struct SevrinProject
{
    // The order follows the dependencies: the media needs the project's source clip, the timeline
    // item needs a track, and each effect needs its owner.
    SevrinProject()
    {
        project = BE::CreateProject(u"Auto tone");
        masterClip = BE::CreateMasterClip(
            project, u"Beach",
            BE::CreateMedia(BE::VideoMediaInfo(u"beach.mp4", 1920, 1080, zummediatypes::FrameRate{kFrame},
                                               zummediatypes::TickTime{kFrame * 100})));
        BE::SequenceBuilder edit(project, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        sequence = edit.GetSequence();
        // Uses the first 50 of the 100 frames, 2 s of 4 s, at the start of track 0.
        trackItem = edit.AddClip(0, masterClip,
                                 {.mStart = zummediatypes::TickTime{0},
                                  .mInPoint = zummediatypes::TickTime{0},
                                  .mDuration = zummediatypes::TickTime{kFrame * 50}});
        component = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(trackItem), ML::kMatchnameSevrin.c_str(),
                                     u"Sevrin", SevrinParams());
        // A second, separate parameter list, so writing to one effect leaves the other at its
        // starting values.
        masterComponent = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(masterClip), ML::kMatchnameSevrin.c_str(),
                                           u"Sevrin", SevrinParams());
    }

    // Ticks in one frame at 25 frames a second; other times in the tests are multiples of it.
    static constexpr int64_t kFrame = zummediatypes::kTicksPerSecond / 25;

    InterfaceRef<BE::IProject> project;
    InterfaceRef<BE::IMasterClip> masterClip;
    InterfaceRef<BE::ISequence> sequence;
    InterfaceRef<BE::ITrackItem> trackItem;
    InterfaceRef<BE::IComponent> component;
    InterfaceRef<BE::IComponent> masterComponent;
};

/// What one call of the scripted provider received, and the means to answer it.
struct ProviderCall
{
    ML::SemanticAutoTone::AutoToneTarget target;
    std::optional<zummediatypes::TickTime> time;
    InterfaceRef<BE::IComponent> component;
    // The analyzer's own callback; the provider never calls it, so reports happen only when a test
    // does.
    std::function<void(float)> progress;
    // Can be copied, and answering a copy settles the future that the analyzer received.
    zumcore::async::Promise<MLUtils::AutoToneParams> promise;
};

/// The provider's script: each instance records its calls here and answers with a future on `executor`, or
/// with an empty future when `answerEmpty` is set.
struct ProviderScript
{
    // Taken by Reset, TakeCall and the provider's GetAutoToneParams.
    std::mutex mutex;
    // In order of arrival since the last Reset; taking a call does not remove it.
    std::vector<ProviderCall> calls;
    bool answerEmpty = false;
    // Null between tests, after TearDown has let go of the loop.
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> executor;

    static ProviderScript& Get()
    {
        static ProviderScript sScript;
        return sScript;
    }
    // Clearing the calls destroys the stored promises, which breaks those still unanswered.
    void Reset(std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> inExecutor)
    {
        std::lock_guard lock(mutex);
        calls.clear();
        answerEmpty = false;
        executor = std::move(inExecutor);
    }
    ProviderCall TakeCall(size_t inIndex)
    {
        std::lock_guard lock(mutex);
        // Returns a copy, so the stored promise stays unbroken when the test drops its own. An
        // index with no call throws std::out_of_range.
        return calls.at(inIndex);
    }
};

class ScriptedAutoToneProvider final : public ML::SemanticAutoTone::ISemanticAutoToneAPIProvider
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::SemanticAutoTone::ISemanticAutoToneAPIProvider>(this, inIID);
    }

    // Records the request and returns at once with an unsettled future; nothing is computed here.
    zumcore::async::Future<MLUtils::AutoToneParams> GetAutoToneParams(ML::SemanticAutoTone::AutoToneTarget inTarget,
                                                                      std::optional<zummediatypes::TickTime> inTime,
                                                                      const InterfaceRef<BE::IComponent>& inComponent,
                                                                      std::function<void(float)> inProgress) override
    {
        auto& script = ProviderScript::Get();
        std::lock_guard lock(script.mutex);
        // Leaves before recording, so a call answered this way does not use up an index.
        if (script.answerEmpty)
            return {};
        // Bound to the script's loop, so what follows the answer runs when the test pumps it.
        auto pair = zumcore::async::MakeFuturePromisePair<MLUtils::AutoToneParams>(script.executor);
        // The promise goes to the script and the future to the caller, which splits the pair
        // between test and analyzer.
        script.calls.push_back(
            ProviderCall{std::move(inTarget), inTime, inComponent, std::move(inProgress), std::move(pair.mPromise)});
        // The move is written out because a member of a local is not moved implicitly on return.
        return std::move(pair.mFuture);
    }
};

// Ties the two registrations below together: the class factory entry and the choice of provider
// must use the same ID.
inline constexpr zumcore::utility::Guid kScriptedProviderClassID{0x5e1d7a3c, 0x2b49, 0x4f0e, 0x9c, 0x61, 0x3d,
                                                                 0x8a,       0x70,   0x15,   0xe2, 0x94};

// Called before each test. The class is added to the factory once per process, but it is chosen as
// the provider on each call, since a test may have replaced that choice.
inline void RegisterScriptedProvider()
{
    static const bool sRegistered = [] {
        zumcore::classref::ClassFactory::RegisterClass(
            kScriptedProviderClassID, "kScriptedAutoToneProviderClassID", "test::ScriptedAutoToneProvider",
            [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                // Makes a new object on each request, which is why the provider keeps no state of
                // its own.
                ioObject = InterfaceRef<zumcore::classref::UnknownBase>(
                    zumcore::classref::MakeShared<ScriptedAutoToneProvider>());
            });
        return true;
    }();
    static_cast<void>(sRegistered);
    ML::SemanticAutoTone::RegisterAutoToneAPIProvider(kScriptedProviderClassID);
}

} // namespace test

#pragma once
// A live effect instance for the suite functions a plug-in calls with its effect reference: the test effect
// loaded as a plug-in under a given match name, placed on a clip of a one-track sequence whose component holds
// the given parameters. Made once per process, on the thread that runs the inputs, which is also the main thread
// and the user interface's; it is never torn down, since the fuzzer ends the process.

#include "Platform/Base/Logging.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Tests/Fuzz/ScratchFolder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace FuzzSupport {

class LiveEffect
{
public:
    LiveEffect(std::string_view inMatchName, const std::vector<BE::ParamSpec>& inSpecs)
    {
        StartOnce();
        namespace fs = std::filesystem;
        const fs::path folder = ScratchFolder() / ("effect-" + std::to_string(sCount++));
        fs::create_directories(folder);
        const fs::path library = folder / "effect.so";
        fs::copy_file(VANTREL_FUZZ_EFFECT, library);
        std::ofstream(folder / "effect.tarl.json")
            << R"([{"kind": "eFKT", "matchName": ")" << inMatchName << R"(", "title": "Fuzz", "category": "Fuzz", )"
            << R"("entryPoint": "EffectMain", "version": 1, "apiVersion": 13, "flags": 0}])";
        void* const handle = ::dlopen(library.c_str(), RTLD_NOW);
        using SetCount = void (*)(int32_t);
        const auto setCount = handle ? reinterpret_cast<SetCount>(::dlsym(handle, "TestSetParamCount")) : nullptr;
        if (!setCount)
            std::abort();
        setCount(int32_t(inSpecs.size()));
        auto plugin = ML::PluginImpl::Create(library);
        const auto lists = plugin->GetTaRLs();
        if (lists.size() != 1)
            std::abort();
        const zumcore::classref::InterfaceRef<ML::FXVideoFilterFactory> factory = ML::AcquireFXVideoFilterFactory();
        mModule = zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>(factory->CreateModule(
            zumcore::classref::InterfaceRef<ML::IPlugin>(plugin), lists.front(), ML::kPluginCreation_Loader));
        mFilter = zumcore::classref::InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
        if (!mFilter)
            std::abort();

        constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
        mProject = BE::CreateProject(u"Fuzz");
        mClip = BE::CreateMasterClip(
            mProject, u"Clip",
            BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", 16, 8, k25, zummediatypes::TickTime(100, k25))));
        BE::SequenceBuilder edit(mProject, u"Edit", {16, 8, k25, {1, 1}, {}, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, mClip, {.mDuration = zummediatypes::TickTime(50, k25)});
        mSequence = edit.GetSequence();
        const BE::Ref<BE::IComponent> component =
            BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), inMatchName, u"Fuzz", inSpecs);
        for (size_t i = 0; i < component->GetParamCount(); ++i)
            mParams.push_back(component->GetParam(i));
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
        mFilter->SetParameterVector(mParams);
    }

    /// The reference a plug-in is handed for the instance.
    KX_ProgressInfo Ref() { return mFilter->GetEffectReference().AsProgressInfo(); }
    ML::FXEffectReference& Effect() { return mFilter->GetEffectReference(); }
    const BE::ComponentParamVector& Params() const { return mParams; }
    const BE::Ref<BE::ISequence>& Sequence() const { return mSequence; }

    /// Gives the binary parameter the value: static without keyframe times, else a keyframe at each time.
    void SetBinaryValue(size_t inParam, const MF::BinaryData& inValue, const std::vector<int64_t>& inTimes = {})
    {
        const BE::Ref<BE::IComponentParamEditor> editor(mParams[inParam]);
        const auto reset = BE::CreateCompoundAction();
        reset->AddAction(editor->CreateRemoveKeyframesAction(zummediatypes::TickTime(INT64_MIN),
                                                             zummediatypes::TickTime(INT64_MAX)));
        reset->AddAction(editor->CreateSetTimeVaryingAction(false));
        MF::Keyframe<MF::BinaryData> keyframe;
        keyframe.SetValue(inValue);
        reset->AddAction(editor->CreateSetKeyframeAction(keyframe, false));
        for (const int64_t time : inTimes)
        {
            keyframe.SetTime(time);
            reset->AddAction(editor->CreateSetKeyframeAction(keyframe, true));
        }
        Execute(BE::Ref<BE::IAction>(reset));
    }

    /// Applies what the instance gathered, as it does after a command.
    void Execute(BE::Ref<BE::IAction> inAction)
    {
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), std::move(inAction), true);
    }

    /// The parameter's value at the time.
    MF::BinaryData BinaryValue(size_t inParam, int64_t inTime = 0) const
    {
        MF::Keyframe<MF::BinaryData> value;
        mParams[inParam]->GetValue(zummediatypes::TickTime(inTime), 0, value);
        return value.GetValue();
    }

    /// Delivers what the instance posted to the user interface.
    static void RunMainThread() { sMainThread->RunPending(); }

private:
    static void StartOnce()
    {
        if (sMainThread)
            return;
        sMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(sMainThread);
        zumcore::messaging::SetUIThreadExecutor(sMainThread);
        if (ML::VideoRenderer::Initialize() != 0 || ML::RegisterFXKOTASuites() != 0)
            std::abort();
        ML::PluginSupport::SetStateFolder(ScratchFolder() / "state");
        ML::RegisterModuleClasses();
        // The suite functions report each refused input; the fuzzer's output would hold little else.
        zumcore::logging::SetAssertionSink([](const zumcore::logging::AssertionReport&) {});
        zumcore::logging::SetExceptionSink([](const zumcore::logging::ExceptionReport&) {});
    }

    static inline std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> sMainThread;
    static inline int sCount = 0;
    zumcore::classref::InterfaceRef<ML::FXVideoFilterModule> mModule;
    zumcore::classref::InterfaceRef<ML::FXVideoFilter> mFilter;
    // The project owns the sequence; the instance keeps only weak references to what it is placed on.
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mClip;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::ISequence> mSequence;
    BE::ComponentParamVector mParams;
};

} // namespace FuzzSupport

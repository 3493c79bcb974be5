// Module start-up and shut-down. Start-up is counted: the first start registers the module with the host, later
// ones only count, and the last stop releases what the module built for itself. Registrations with the class
// factory and the plug-in loader outlive a stop, since callers may still hold what they made.

#include "API/Inc/Filter/Vantrel.h"

#include "Platform/Core/InitializerRegistry.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Graphics/TextEngine.h"
#include "Platform/Importer/Importer.h"
#include "Platform/System/Debugger.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/BackgroundAnalysis.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Legacy/FilterFileCallbacks.h"
#include "Src/Legacy/TransitionFactory.h"
#include "Src/Module/IntrinsicVideoFilterFactory.h"
#include "Src/Module/ModuleFactories.h"
#include "Src/Module/ModuleStartup.h"

#include <array>
#include <string>

namespace ML {

namespace {

constexpr const char* kNotifierStationName = "ML.VideoFilterNotifierStation";

struct ModuleState
{
    // Unloaded while still started: someone's start was never matched by a stop. Worth a look in the debugger;
    // nobody else is told.
    ~ModuleState()
    {
        if (mStartCount != 0 && zumcore::debug::IsDebuggerAttached())
            zumcore::debug::BreakIntoDebugger();
    }

    zumcore::threads::RecursiveMutex mLock;
    uint32_t mStartCount = 0;
    /// Cleared for good by PreInitializeOverride; the text engine's start reads it.
    bool mStartTextEngine = true;
    /// Whether this module's start started the text engine, which its last stop then stops.
    bool mTextEngineStarted = false;
};

ModuleState& State()
{
    static ModuleState sState;
    return sState;
}

/// What only the first start does.
void StartFromScratch()
{
    RegisterModuleClasses();
    BackgroundAnalysis::Initialize();
    // A failure of either is not the start's: the module runs without what failed, and the next start from
    // scratch tries again.
    static_cast<void>(RegisterFXKOTASuites());
    static_cast<void>(InitFX40Tables());
    RegisterPluginModuleFactories();
    // Legacy transitions and filters inside meta-plug-in libraries.
    MetaPluginLoader::RegisterMetaPluginHandlerFunction(kMetaPluginType_LegacyTransition, HandleTransitionMetaPlugin);
    MetaPluginLoader::RegisterMetaPluginHandlerFunction(kMetaPluginType_LegacyFilter, HandleMetaPluginFilter);
    // The project model's only lasting reference to the intrinsic filter factory is this registration.
    RegisterIntrinsicVideoFilterFactory();
    zumcore::messaging::RegisterStation(kNotifierStationName, zumcore::messaging::kObserveStation_Weakly);
    static_cast<void>(InstallLegacyFileCallbacks());

    // Graphics: the text engine measures text layers, so it runs before anything can ask for a transform.
    ModuleState& state = State();
    if (state.mStartTextEngine)
        state.mTextEngineStarted = KRXWrapper::Initialize() >= 0;
    GraphicsFilterUtils::RegisterGraphicsTransformCallback();
    BE::RegisterGraphicsTransformOperatorFactory(zumcore::classref::InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
        zumcore::classref::MakeShared<GraphicsTransformOperatorFactory>()));
}

/// What only the last stop does.
void StopCompletely()
{
    BackgroundAnalysis::Shutdown();
    UnregisterIntrinsicVideoFilterFactory();
    static_cast<void>(DisposeFX40Tables());
    zumcore::messaging::DisposeStation(kNotifierStationName);
    static_cast<void>(RemoveLegacyFileCallbacks());

    // Graphics.
    BE::RegisterGraphicsTransformOperatorFactory({});
    GraphicsFilterUtils::DeregisterGraphicsTransformCallback();
    ModuleState& state = State();
    if (state.mTextEngineStarted)
        KRXWrapper::Terminate();
    state.mTextEngineStarted = false;
}

bool InitializeFromRegistry()
{
    return Vantrel::Initialize() >= 0;
}

void ShutdownFromRegistry()
{
    static_cast<void>(Vantrel::Shutdown());
}

const std::array<zumcore::config::DependencyNamePacket, zumcore::config::kInitializerDependencyCount> kNoDependencies{};

// The application starts the module through this entry, which lives as long as the module is loaded.
// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const zumcore::config::InitializerRegistrar sRegistryEntry("Vantrel", zumcore::config::kInitializerContext_Application,
                                                           InitializeFromRegistry, ShutdownFromRegistry, {},
                                                           kNoDependencies);

} // namespace

uint32_t GetModuleStartCount()
{
    ModuleState& state = State();
    zumcore::threads::ScopedLock lock(state.mLock);
    return state.mStartCount;
}

namespace Vantrel {

int32_t Initialize()
{
    // The renderer and the importer count their own starts, so they are started on every call, outside the
    // module lock.
    static_cast<void>(VideoRenderer::Initialize());
    static_cast<void>(ImporterHost::Initialize());
    ModuleState& state = State();
    zumcore::threads::ScopedLock lock(state.mLock);
    // Nothing is caught: a step that throws leaves the count as it was, and the next start runs every step again.
    if (state.mStartCount == 0)
        StartFromScratch();
    ++state.mStartCount;
    return 0;
}

int32_t PreInitializeOverride(bool inSkipTextEngine)
{
    if (inSkipTextEngine)
        State().mStartTextEngine = false;
    return 0;
}

int32_t Shutdown()
{
    ModuleState& state = State();
    zumcore::threads::ScopedLock lock(state.mLock);
    // A stop without a start must not release what another owner's start built.
    if (state.mStartCount == 0)
        return 0;
    if (--state.mStartCount == 0)
        StopCompletely();
    static_cast<void>(VideoRenderer::Shutdown());
    static_cast<void>(ImporterHost::Shutdown());
    return 0;
}

} // namespace Vantrel

} // namespace ML

#include "Platform/VideoRenderer/VideoRenderer.h"

#include <mutex>
#include <utility>

namespace ML {

namespace {

enum : int32_t
{
    kRendererResult_Success = 0,
};

/// The installed hooks. Never destroyed, since libraries that unload after this one may still reset them.
struct Hooks
{
    std::mutex mMutex;
    FilterAnalysisFxn mFilterAnalysis;
    boost::shared_ptr<GraphicsTransformCallback> mGraphicsTransform;
};

Hooks& GetHooks()
{
    static Hooks* sHooks = new Hooks;
    return *sHooks;
}

} // namespace

namespace VideoRenderer {

int32_t Initialize()
{
    // Nothing of the renderer needs starting yet; the hooks work without it.
    return kRendererResult_Success;
}

int32_t Shutdown()
{
    return kRendererResult_Success;
}

} // namespace VideoRenderer

void SetFilterAnalysisFxn(FilterAnalysisFxn inFunction)
{
    Hooks& hooks = GetHooks();
    FilterAnalysisFxn previous;
    std::lock_guard lock(hooks.mMutex);
    previous = std::exchange(hooks.mFilterAnalysis, std::move(inFunction));
}

void ResetFilterAnalysisFxn()
{
    SetFilterAnalysisFxn({});
}

FilterAnalysisFxn GetFilterAnalysisFxn()
{
    Hooks& hooks = GetHooks();
    std::lock_guard lock(hooks.mMutex);
    return hooks.mFilterAnalysis;
}

void SetGraphicsTransformCallback(boost::shared_ptr<GraphicsTransformCallback> inCallback)
{
    Hooks& hooks = GetHooks();
    if (inCallback && inCallback->empty())
        inCallback.reset();
    boost::shared_ptr<GraphicsTransformCallback> previous;
    std::lock_guard lock(hooks.mMutex);
    previous = std::exchange(hooks.mGraphicsTransform, std::move(inCallback));
}

void ResetGraphicsCallback()
{
    SetGraphicsTransformCallback({});
}

boost::shared_ptr<GraphicsTransformCallback> GetGraphicsTransformCallback()
{
    Hooks& hooks = GetHooks();
    std::lock_guard lock(hooks.mMutex);
    return hooks.mGraphicsTransform;
}

} // namespace ML

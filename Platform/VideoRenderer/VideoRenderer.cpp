/*
 * Counts starts and stops of the renderer, installing the frame renderer on the first and removing
 * it on the last, and keeps two replaceable hooks in one shared record. The start count and the
 * hooks have separate mutexes. Setters swap a hook under the lock; getters copy it out, so no hook
 * runs with the lock held.
 */
#include "Platform/VideoRenderer/VideoRenderer.h"

#include "Platform/VideoRenderer/MediaRenderer.h"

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

namespace {

std::mutex sStartMutex;
int32_t sStartCount = 0;

} // namespace

int32_t Initialize()
{
    // Render-frame objects draw from the project model and the importer while the renderer runs.
    std::lock_guard lock(sStartMutex);
    // Installing under the lock keeps a concurrent last Shutdown from resetting the renderer in
    // between.
    if (sStartCount++ == 0)
        SetFrameRenderer(RenderMediaFrame);
    return kRendererResult_Success;
}

int32_t Shutdown()
{
    std::lock_guard lock(sStartMutex);
    // The test for zero keeps a surplus call from driving the count negative, which would make the
    // next start skip the install.
    if (sStartCount > 0 && --sStartCount == 0)
        ResetFrameRenderer();
    return kRendererResult_Success;
}

} // namespace VideoRenderer

void SetFilterAnalysisFxn(FilterAnalysisFxn inFunction)
{
    Hooks& hooks = GetHooks();
    // Declared before the lock, so the old function is destroyed after unlocking; its captures may
    // then call these hook functions without deadlock.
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

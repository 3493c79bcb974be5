#pragma once
// An auto-reframe provider that answers through promises the test keeps, each future completing on the executor
// the test names: every call is recorded with what it was given, and nothing answers by itself.

#include "API/Inc/Filter/AnalysisProviders.h"
#include "API/Inc/Support/Future.h"
#include "Platform/Base/Executor.h"
#include "Platform/Base/Guid.h"
#include "Platform/Core/ClassFactory.h"

#include <functional>
#include <memory>
#include <vector>

namespace VantrelTest {

/// One call of the provider: what it was given, and the promise of its answer.
struct ReframeProviderCall
{
    ML::AutoReframe::FrameSize mTargetSize;
    ML::AutoReframe::FrameSize mSequenceSize;
    ML::AutoReframe::MotionPresetValues mPreset;
    std::function<void(float)> mProgress;
    zumcore::async::Promise<ML::AutoReframe::CropRectangles> mAnswer;
};

class PromisedReframeProvider final : public ML::AutoReframe::IAutoReframeAPIProvider
{
public:
    /// The calls so far, and the executor their futures complete on. [the test's thread]
    struct Calls
    {
        std::vector<ReframeProviderCall> mCalls;
        std::shared_ptr<zumcore::threads::AsyncExecutor> mExecutor;
    };
    static Calls& Recorded()
    {
        static Calls sCalls;
        return sCalls;
    }

    /// Clears the calls, has new futures complete on inExecutor, and makes the provider the class inClassID and the
    /// registered auto-reframe provider.
    static void Register(const zumcore::utility::Guid& inClassID, const char* inClassIDName,
                         std::shared_ptr<zumcore::threads::AsyncExecutor> inExecutor)
    {
        Recorded() = {{}, std::move(inExecutor)};
        zumcore::classref::ClassFactory::RegisterClass(
            inClassID, inClassIDName, "PromisedReframeProvider",
            [](zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                ioObject = zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>(
                    zumcore::classref::MakeShared<PromisedReframeProvider>());
            });
        ML::AutoReframe::RegisterAutoReframeAPIProvider(inClassID);
    }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::AutoReframe::IAutoReframeAPIProvider>(this, inIID);
    }
    zumcore::async::Future<ML::AutoReframe::CropRectangles>
    AnalyzeClip(const zumcore::classref::InterfaceRef<BE::IClip>&, std::function<void(float)> inProgress,
                ML::AutoReframe::FrameSize inTargetSize, ML::AutoReframe::FrameSize inSequenceSize,
                const ML::AutoReframe::MotionPresetValues& inPreset) override
    {
        auto pair = zumcore::async::MakeFuturePromisePair<ML::AutoReframe::CropRectangles>(Recorded().mExecutor);
        Recorded().mCalls.push_back({inTargetSize, inSequenceSize, inPreset, std::move(inProgress), pair.mPromise});
        return std::move(pair.mFuture);
    }
};

} // namespace VantrelTest

#pragma once
// What a test that renders through the module stands on: its thread as the application's main thread, the video
// renderer running, a scratch folder with an empty plug-in folder and the state folder in it, and the platform's
// reports about plug-ins counted. A fixture does its own set-up after StartRendering and its own tear-down before
// StopRendering, so that its plug-ins are gone before the renderer and the reports go.

#include "Platform/Core/MainThread.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace VantrelTest {

class RenderFixture : public ::testing::Test
{
protected:
    /// inPrefix begins the scratch folder's name in the temporary folder.
    void StartRendering(const std::string& inPrefix)
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        ASSERT_EQ(ML::VideoRenderer::Initialize(), 0);
        ASSERT_NO_FATAL_FAILURE(mScratch.Open(inPrefix));
        mRoot = mScratch.mRoot;
        mPlugins = mScratch.mPlugins;
        mReports.emplace([this](const MF::ErrorReportEntry&) { ++mErrors; },
                         [this](const ML::CrashedPluginRecord&) { ++mCrashes; });
    }

    /// Runs what the main thread still has queued, then undoes StartRendering.
    void StopRendering()
    {
        mReports.reset();
        ML::PluginSupport::SetStateFolder({});
        ML::VideoRenderer::Shutdown();
        mMainThread->RunPending();
        zumcore::threads::RegisterMainThread({});
        mScratch.Close();
    }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    std::filesystem::path mRoot;
    std::filesystem::path mPlugins;
    std::atomic<int32_t> mErrors{0};
    std::atomic<int32_t> mCrashes{0};

private:
    ScratchFolder mScratch;
    std::optional<PluginReports> mReports;
};

} // namespace VantrelTest

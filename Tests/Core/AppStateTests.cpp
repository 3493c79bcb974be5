/*
 * Checks that reaching an app state runs the destroyers registered for it and for nothing later,
 * newest first and a single time. The scenario runs in a child process that reports through its
 * exit code.
 */
#include "Platform/Core/AppStateManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

namespace app = zumcore::appstatemanager;

constexpr app::AppState kEarlier = app::kAppState_Quitting - 2;

TEST(AppState, ReachingAStageDestroysWhatWaitsForItOnceLatestFirst)
{
    // The threadsafe style starts the test binary anew for the child instead of continuing from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own: stages stay reached.
    EXPECT_EXIT(
        {
            std::vector<int> order;
            bool ok = app::DestroyOnAppState(app::kAppState_Quitting, [&] { order.push_back(1); }) &&
                      app::DestroyOnAppState(kEarlier, [&] { order.push_back(2); }) &&
                      app::DestroyOnAppState(app::kAppState_Quitting, [&] {
                          order.push_back(3);
                          // Asking from inside a destroyer neither deadlocks nor keeps anything.
                          if (app::DestroyOnAppState(app::kAppState_Quitting, [&] { order.push_back(4); }))
                              order.push_back(-1);
                          // The exception must not keep the older destroyer from running: the
                          // final order is 2, 3, 1.
                          throw 0;
                      });
            app::SetAppState(kEarlier);
            ok = ok && order == std::vector<int>{2} && !app::HasReachedAppStateAlready(app::kAppState_Quitting);
            app::SetAppState(app::kAppState_Quitting);
            app::SetAppState(app::kAppState_Quitting);
            ok = ok && order == (std::vector<int>{2, 3, 1}) && app::HasReachedAppStateAlready(kEarlier);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

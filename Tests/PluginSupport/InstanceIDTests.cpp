/*
 * Checks how a host object is found again through an integer ID, and how a thread knows which
 * plug-in module it is calling. IDs come from one shared map that holds its objects weakly, so the
 * tests remove the IDs they make. The current module is kept per thread in nested scopes, and
 * closing a scope brings back the one around it.
 */
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace ML;
using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::ImmutableString;

TEST(CallbackInstanceIDs, ResolveToTheirObjectUntilRemovedAndAreNeverReused)
{
    InterfaceRef<TimelineSuiteObject> first = CreateTimelineSuiteObject();
    InterfaceRef<TimelineSuiteObject> second = CreateTimelineSuiteObject();
    const int32_t firstID = CreateUniqueCallbackInstanceID(first);
    const int32_t secondID = CreateUniqueCallbackInstanceID(second);
    // Registering the same object again gives a further ID with a life of its own: removing
    // firstID below leaves this one working.
    const int32_t againID = CreateUniqueCallbackInstanceID(first);
    ASSERT_NE(firstID, 0);
    EXPECT_EQ(std::set<int32_t>({firstID, secondID, againID}).size(), 3u);

    EXPECT_EQ(GetRefFromCallbackInstanceID(firstID), first);
    EXPECT_EQ(GetRefFromCallbackInstanceID(secondID), second);
    EXPECT_EQ(GetRefFromCallbackInstanceID(againID), first);
    EXPECT_TRUE(GetRefFromCallbackInstanceID(0).IsEmpty());

    RemoveIDFromInstanceIDMap(firstID);
    // Removing an ID twice is allowed; the second call finds nothing to do.
    RemoveIDFromInstanceIDMap(firstID);
    EXPECT_TRUE(GetRefFromCallbackInstanceID(firstID).IsEmpty());
    EXPECT_EQ(GetRefFromCallbackInstanceID(againID), first);

    // The freed ID must not come back, or a caller still holding it would reach a different
    // object.
    const int32_t laterID = CreateUniqueCallbackInstanceID(second);
    EXPECT_NE(laterID, firstID);
    for (int32_t id : {secondID, againID, laterID})
        RemoveIDFromInstanceIDMap(id);
}

TEST(CallbackInstanceIDs, MapDoesNotKeepItsObjectsAlive)
{
    EXPECT_EQ(CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>()), 0);

    InterfaceRef<TimelineSuiteObject> object = CreateTimelineSuiteObject();
    const int32_t id = CreateUniqueCallbackInstanceID(object);
    // The weak pointer tells a destroyed object from one that the map merely fails to find.
    std::weak_ptr<UnknownBase> watch = object.GetWeakReference();
    object.Reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(GetRefFromCallbackInstanceID(id).IsEmpty());
    RemoveIDFromInstanceIDMap(id);
}

TEST(CallbackInstanceIDs, ConcurrentRegistrationsGetDistinctIDs)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    InterfaceRef<TimelineSuiteObject> object = CreateTimelineSuiteObject();
    // The outer vector has its full size before any thread starts, and each thread writes to its
    // own element, so no lock is needed.
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                const int32_t id = CreateUniqueCallbackInstanceID(object);
                ids[t].push_back(id);
                // A failed lookup is recorded as 0 and not asserted here; the checks after the
                // join then find the 0.
                if (GetRefFromCallbackInstanceID(id) != object)
                    ids[t].push_back(0);
                // Half the IDs are given up at once, while other threads are still making theirs,
                // so an ID handed out again would shrink the set below 4 * 500 = 2000.
                if (i % 2)
                    RemoveIDFromInstanceIDMap(id);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<int32_t> distinct;
    for (const auto& perThread : ids)
        distinct.insert(perThread.begin(), perThread.end());
    EXPECT_EQ(distinct.size(), size_t(kThreads * kPerThread));
    EXPECT_EQ(distinct.count(0), 0u);
    for (int32_t id : distinct)
        RemoveIDFromInstanceIDMap(id);
}

TEST(TimelineSuiteObject, IsFoundAgainByItsIDWithWhatTheHostSet)
{
    InterfaceRef<TimelineSuiteObject> timeline = CreateTimelineSuiteObject();
    ASSERT_FALSE(timeline.IsEmpty());
    EXPECT_EQ(timeline->GetCallingContext(), kTimelineContext_None);
    EXPECT_TRUE(timeline->GetSequence().IsEmpty());
    timeline->SetCutlistProvider({}, zummediatypes::FrameRate(10160640000));
    timeline->SetCallingContext(kTimelineContext_LegacyTransitionRender);

    const int32_t id = CreateUniqueCallbackInstanceID(timeline);
    InterfaceRef<TimelineSuiteObject> found(GetRefFromCallbackInstanceID(id));
    ASSERT_EQ(found.Get(), timeline.Get());
    EXPECT_EQ(found->GetCallingContext(), kTimelineContext_LegacyTransitionRender);
    EXPECT_EQ(found->GetCutlistFrameRate(), zummediatypes::FrameRate(10160640000));
    RemoveIDFromInstanceIDMap(id);
}

TEST(CurrentPluginModule, ScopesNestPerThreadAndCloseOnExceptions)
{
    InterfaceRef<TimelineSuiteObject> module = CreateTimelineSuiteObject();
    EXPECT_EQ(GetCurrentPluginModule(), nullptr);
    {
        ScSetCurrentPluginModule outer(ImmutableString("FX.Outer"), module, 11);
        ASSERT_NE(GetCurrentPluginModule(), nullptr);
        EXPECT_EQ(GetCurrentPluginModule()->mMatchName, ImmutableString("FX.Outer"));
        EXPECT_EQ(GetCurrentPluginModule()->mModule, module);
        EXPECT_EQ(GetCurrentPluginModule()->mSelector, 11);

        // The exception leaves the inner scope without reaching its end, so its destructor has to
        // bring FX.Outer back. The inner match name is empty, not inherited from the outer scope.
        EXPECT_THROW(
            {
                ScSetCurrentPluginModule inner(module, -2);
                EXPECT_TRUE(GetCurrentPluginModule()->mMatchName.IsEmpty());
                EXPECT_EQ(GetCurrentPluginModule()->mSelector, -2);
                throw std::runtime_error("plug-in call failed");
            },
            std::runtime_error);
        EXPECT_EQ(GetCurrentPluginModule()->mMatchName, ImmutableString("FX.Outer"));

        // The thread is joined while the outer scope is still open, so null shows that the scope
        // belongs to one thread.
        std::thread([] { EXPECT_EQ(GetCurrentPluginModule(), nullptr); }).join();
    }
    EXPECT_EQ(GetCurrentPluginModule(), nullptr);
}

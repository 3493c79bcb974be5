/*
 * Checks two pieces of bookkeeping for effect instances: a counted slot that holds one data
 * pointer, and a registry that turns integer IDs back into effect references. The slot is tested
 * alone and while a second thread changes it. The registry is tested for non-zero IDs, for lookups
 * that come back empty when an entry leads to no usable effect, and for its counter passing zero.
 */
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInstanceData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace ML;
using zumcore::classref::InterfaceRef;

TEST(OpaqueEffectData, KeepsTheFirstRegistrationUntilTheLastHolderReleases)
{
    OpaqueEffectData slot;
    int first = 0;
    int second = 0;
    EXPECT_EQ(slot.Acquire(), nullptr);
    EXPECT_EQ(slot.Release(), nullptr);
    EXPECT_EQ(slot.GetCount(), 0);

    // Each Register or Acquire adds a holder, even a Register with another pointer, so the count
    // goes 1, 2, 3. Only the third Release hands the pointer back, which tells that caller that
    // nobody else holds it. A Release on an empty slot gives null and does not take the count
    // below zero.
    EXPECT_EQ(slot.Register(&first), &first);
    EXPECT_EQ(slot.Register(&second), &first);
    EXPECT_EQ(slot.Acquire(), &first);
    EXPECT_TRUE(slot.IsSet());
    EXPECT_EQ(slot.Release(), nullptr);
    EXPECT_EQ(slot.Release(), nullptr);
    EXPECT_EQ(slot.Release(), &first);
    EXPECT_FALSE(slot.IsSet());
    EXPECT_EQ(slot.Release(), nullptr);
    EXPECT_EQ(slot.GetCount(), 0);
}

TEST(OpaqueEffectData, IsSetCanBeAskedWhileOtherThreadsRegisterAndRelease)
{
    OpaqueEffectData slot;
    int data = 0;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int round = 0; round < 2000; ++round)
        {
            slot.Register(&data);
            slot.Release();
        }
        done = true;
    });
    // What the reads see varies from run to run; under the thread sanitizer a racing read is a failure.
    while (!done)
        static_cast<void>(slot.IsSet());
    // After the join every Register has had its Release, so the final state no longer depends on
    // timing.
    changer.join();
    EXPECT_FALSE(slot.IsSet());
    EXPECT_EQ(slot.GetCount(), 0);
}

TEST(EffectReferenceRegistry, GivesNonZeroIDsAndFindsOnlyValidEntries)
{
    EffectReferenceRegistry registry;
    FXEffectReference effect;
    const InterfaceRef<FXVideoFilter> instance = FXVideoFilter::Create();
    effect.SetCallbackInstanceID(
        boost::shared_ptr<InstanceID>(new InstanceID(InterfaceRef<zumcore::classref::UnknownBase>(instance))));

    EXPECT_EQ(registry.Register(nullptr), 0);
    const int32_t id = registry.Register(&effect);
    // A second registration of the same effect gets its own ID, so unregistering the first one
    // below leaves this one valid.
    const int32_t again = registry.Register(&effect);
    EXPECT_NE(id, 0);
    EXPECT_NE(again, id);
    EXPECT_EQ(registry.FindInstance(id).Get(), instance.Get());
    EXPECT_EQ(registry.FindOpaqueEffectData(again), effect.GetOpaqueEffectData());
    EXPECT_TRUE(registry.FindInstance(0).IsEmpty());

    // An object that is no effect instance, and a block that is no live reference, are not found.
    FXEffectReference foreign;
    foreign.SetCallbackInstanceID(boost::shared_ptr<InstanceID>(new InstanceID(CreateTimelineSuiteObject())));
    EXPECT_TRUE(registry.FindInstance(registry.Register(&foreign)).IsEmpty());
    // Zeroed bytes with the size and alignment of a reference can be inspected without leaving the
    // array, yet no reference was ever constructed in them.
    alignas(FXEffectReference) uint8_t stray[sizeof(FXEffectReference)] = {};
    const int32_t strayID = registry.Register(reinterpret_cast<FXEffectReference*>(stray));
    EXPECT_TRUE(registry.FindInstance(strayID).IsEmpty());
    EXPECT_FALSE(registry.FindOpaqueEffectData(strayID));

    registry.Unregister(id);
    registry.Unregister(id);
    EXPECT_TRUE(registry.FindInstance(id).IsEmpty());
    EXPECT_EQ(registry.FindOpaqueEffectData(again), effect.GetOpaqueEffectData());
}

TEST(EffectReferenceRegistry, SkipsZeroWhenItsCounterWraps)
{
    // The counter steps before it is used: from -2 it gives -1, then passes over 0 and gives 1.
    EffectReferenceRegistry registry(-2);
    FXEffectReference effect;
    EXPECT_EQ(registry.Register(&effect), -1);
    EXPECT_EQ(registry.Register(&effect), 1);
    const int32_t serial = EffectReferenceRegistry::NextSerial();
    EXPECT_EQ(EffectReferenceRegistry::NextSerial(), serial + 1);
}

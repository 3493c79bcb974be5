/*
 * Checks the record that FXInData keeps for a plug-in: its byte layout, its stamped version and
 * code, and the callback block it points to. Small helpers read fields by raw offset and tell
 * whether a pointer lies inside the object, so a test can see that a copy uses its own block and
 * not its source's. The setters are checked by what they leave in the record. The last test puts a
 * module in a fixture to see where global data comes from once an effect reference is set.
 */
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Support/FakeModules.h"

#include <cstring>
#include <memory>

using namespace ML;
using namespace VantrelTest;

namespace {

template <class T>
T At(const KX_InData* inRecord, size_t inOffset)
{
    // Copying the bytes out avoids a misaligned or wrongly typed read, so T must be trivially
    // copyable. Using offsets rather than field names makes a moved field fail the test.
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(inRecord) + inOffset, sizeof(T));
    return value;
}

bool PointsInto(const void* inPointer, const FXInData& inObject)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(&inObject);
    const auto* pointer = static_cast<const uint8_t*>(inPointer);
    return pointer >= begin && pointer < begin + sizeof(FXInData);
}

double Half(double inValue)
{
    return inValue / 2;
}

KX_Handle FakeHandle(uintptr_t inValue)
{
    return reinterpret_cast<KX_Handle>(inValue);
}

} // namespace

TEST(FXInData, ANewRecordIsStampedAndPointsAtItsOwnBlock)
{
    FXInData inData;
    const KX_InData* record = inData.GetInData();
    EXPECT_EQ(At<uint32_t>(record, 196), 0x0004000Du);
    EXPECT_EQ(At<uint32_t>(record, 200), 0u);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(record) + 204, "tzvQ", 4), 0);
    EXPECT_EQ(At<int32_t>(record, 216), 3);
    EXPECT_EQ(record->quality, 0);
    EXPECT_EQ(record->time_scale, 0u);
    EXPECT_EQ(record->basic_suite, LindellSupport::SDKCallback_GetLDBasicSuite());
    EXPECT_TRUE(PointsInto(record->utils, inData));
    EXPECT_NE(static_cast<const void*>(record->utils), static_cast<const void*>(record));
    EXPECT_TRUE(inData.IsSequenceDataFlat());
    EXPECT_EQ(inData.GetSequenceData(), nullptr);
    EXPECT_EQ(inData.GetRenderQuality(), FXInData::kRenderQuality_Draft);
    // These fields are read as whole pointers, so a leftover in any of their bytes shows. The
    // streamed offset names the one that failed.
    for (size_t offset : {72, 80, 88, 128, 168})
        EXPECT_EQ(At<uintptr_t>(record, offset), 0u) << offset;
}

TEST(FXInData, VersionAndCodeAreStampedAgainAfterAPlugInOverwritesThem)
{
    FXInData inData;
    inData.GetInData()->version = 1;
    inData.GetInData()->reserved_200 = 9;
    inData.GetInData()->app_code = 0;
    inData.StampVersion();
    EXPECT_EQ(At<uint32_t>(inData.GetInData(), 196), 0x0004000Du);
    EXPECT_EQ(At<uint32_t>(inData.GetInData(), 200), 0u);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(inData.GetInData()) + 204, "tzvQ", 4), 0);
}

TEST(FXInData, HandlesLandInTheirFields)
{
    FXInData inData;
    // The test only compares these values. They differ so that swapped fields would show, and the
    // expected offsets lie eight bytes apart, the size of a 64-bit pointer.
    inData.SetGlobalData(FakeHandle(0x1000));
    inData.SetSequenceData(FakeHandle(0x2000));
    inData.SetFrameData(FakeHandle(0x3000));
    EXPECT_EQ(At<uintptr_t>(inData.GetInData(), 312), 0x1000u);
    EXPECT_EQ(At<uintptr_t>(inData.GetInData(), 320), 0x2000u);
    EXPECT_EQ(At<uintptr_t>(inData.GetInData(), 328), 0x3000u);
    EXPECT_EQ(inData.GetSequenceData(), FakeHandle(0x2000));
    inData.SetSequenceDataFlat(false);
    EXPECT_FALSE(inData.IsSequenceDataFlat());
}

TEST(FXInData, ACopyCallsThroughItsOwnBlockAndOutlivesItsSource)
{
    auto source = std::make_unique<FXInData>();
    // Replacing one callback before the copy shows that the block's contents are taken over: a
    // freshly built block would not turn 8.0 into 4.0.
    source->GetInData()->utils->ansi_atan = Half;
    source->SetSequenceData(FakeHandle(0x2000));
    source->SetHighQualitySampling(true);

    FXInData copy(*source);
    FXInData assigned;
    assigned = *source;
    for (FXInData* target : {&copy, &assigned})
    {
        EXPECT_TRUE(PointsInto(target->GetInData()->utils, *target));
        EXPECT_EQ(target->GetSequenceData(), FakeHandle(0x2000));
        EXPECT_TRUE(target->GetHighQualitySampling());
    }
    // With the source gone, a utils pointer still aimed at its block would dangle, so the calls
    // below have to go through each copy's own block.
    source.reset();
    EXPECT_EQ(copy.GetInData()->utils->ansi_atan(8.0), 4.0);
    EXPECT_EQ(assigned.GetInData()->utils->ansi_atan(8.0), 4.0);

    KX_UtilCallbacks* own = assigned.GetInData()->utils;
    FXInData& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetInData()->utils, own);
    EXPECT_EQ(assigned.GetSequenceData(), FakeHandle(0x2000));
}

TEST(FXInData, TheExtentHintIsKeptAsSixteenBitEdges)
{
    struct Case
    {
        int32_t x, y, width, height;
        KX_Rect edges;
    };
    // Sizes become right and bottom edges: 10 + 100 gives 110. In the last two rows only the low
    // 16 bits survive: 32767 + 2 = 32769 reads as -32767, and 0x10005 + 0x10003 = 0x20008 leaves
    // 8.
    const Case cases[] = {
        {10, 20, 100, 50, {10, 20, 110, 70}},
        {-5, 0, 10, 1, {-5, 0, 5, 1}},
        // Plug-ins of this API keep 16-bit coordinates, so an edge past 32767 wraps.
        {32767, 0, 2, 0, {32767, 0, -32767, 0}},
        {0x10005, 0, 0x10003, 0, {5, 0, 8, 0}},
    };
    for (const Case& test : cases)
    {
        FXInData inData;
        inData.SetExtentHint(test.x, test.y, test.width, test.height);
        const KX_Rect& hint = inData.GetInData()->extent_hint;
        EXPECT_EQ(hint.left, test.edges.left) << test.x;
        EXPECT_EQ(hint.top, test.edges.top) << test.x;
        EXPECT_EQ(hint.right, test.edges.right) << test.x;
        EXPECT_EQ(hint.bottom, test.edges.bottom) << test.x;
    }
    FXInData inData;
    inData.SetExtentHint(10, 20, 100, 50);
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Reading back turns the edges into sizes again: 110 - 10 gives 100, and 70 - 20 gives 50.
    inData.GetExtentHint(x, y, width, height);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
}

using FXInDataEffectRef = ModuleFixture;

TEST_F(FXInDataEffectRef, TakesTheGlobalDataOfTheModuleItFinds)
{
    mModules[7] = MakeModule(FakeHandle(0x7000));
    FXEffectReference effect;
    FXInData inData;
    inData.SetGlobalData(FakeHandle(0x1000));

    // This test adds no module under 3, so the global data set by hand must stay; finding module 7
    // then replaces it.
    effect.SetModuleID(3);
    inData.SetEffectRef(&effect);
    EXPECT_EQ(inData.GetInData()->effect_ref, effect.AsProgressInfo());
    EXPECT_EQ(inData.GetInData()->global_data, FakeHandle(0x1000));

    effect.SetModuleID(7);
    inData.SetEffectRef(&effect);
    EXPECT_EQ(inData.GetInData()->global_data, FakeHandle(0x7000));

    inData.SetEffectRef(nullptr);
    EXPECT_EQ(inData.GetInData()->effect_ref, nullptr);
}

/*
 * Calls the host's utility callbacks directly and checks what a plug-in would see, from the
 * pointer block in a new in-data down to the results of single functions. The first two tests
 * compare addresses: each slot of the block, then each selector tried on the lookup, must lead to
 * the expected function or to null. The later tests run the functions themselves on ordinary, null
 * and extreme arguments. The multiply, divide and sine tables are state shared across the process,
 * so the test that needs them removes, builds and again removes them itself.
 */
#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/ColorCallbacks.h"
#include "Src/FXSupport/Pixels/ConvolveCallback.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/FillCallback.h"
#include "Src/FXSupport/Pixels/GaussianBlur.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/TransferModes.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"
#include "Src/FXSupport/Pixels/WorldTransform.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"
#include "Support/UtilityCallbackBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

namespace {

using VantrelTest::AsAny;

TEST(UtilityCallbacks, ANewInDataBlockHoldsEveryHostCallbackInItsSlotAndNullElsewhere)
{
    const std::map<size_t, KX_AnyFunction> expected = VantrelTest::ExpectedUtilityCallbacks(false);
    ML::FXInData inData;
    const KX_UtilCallbacks* block = inData.GetInData()->utils;
    ASSERT_NE(block, nullptr);
    // The block is walked as a plain array of pointer-sized slots, so a slot filled without an
    // entry in the expected map fails as surely as a wrong or missing function.
    for (size_t offset = 0; offset < sizeof(KX_UtilCallbacks); offset += sizeof(KX_AnyFunction))
    {
        const auto wanted = expected.find(offset);
        EXPECT_EQ(VantrelTest::SlotAt(*block, offset), wanted == expected.end() ? nullptr : wanted->second)
            << "slot at " << offset;
    }
}

TEST(UtilityCallbacks, LookupHandsOutTheFunctionsItHasAndRefusesTheRest)
{
    KX_AnyFunction function = AsAny(&ML::FX40CB_ANSI_cos);
    EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, KX_Quality_BEST, 0, KX_CallbackSelector_APP, nullptr),
              KX_Err_BAD_ARGUMENT);

    for (int32_t selector : {0, 4, 30, -6, -1000})
    {
        // Set to a real function before each lookup, so the null found afterwards shows that a
        // refused lookup clears the output.
        function = AsAny(&ML::FX40CB_ANSI_cos);
        EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, KX_Quality_BEST, 0, selector, &function),
                  KX_Err_NOT_IMPLEMENTED)
            << selector;
        EXPECT_EQ(function, nullptr) << selector;
    }

    const std::pair<int32_t, KX_AnyFunction> fixed[] = {
        {KX_CallbackSelector_APP, AsAny(&ML::FX40CB_app)},
        {KX_CallbackSelector_GAUSSIAN_VALUE, AsAny(&ML::KXp_GaussianValue)},
        {KX_CallbackSelector_INSERT_PLANES, AsAny(&ML::FX40CB_insert_planes)},
        {KX_CallbackSelector_EXTRACT_PLANES, AsAny(&ML::FX40CB_extract_planes)},
        {KX_CallbackSelector_PAINT_SPOT, AsAny(&ML::FX40CB_paint_spot)},
        {KX_CallbackSelector_FILL, AsAny(&ML::FX40CB_fill)},
        {KX_CallbackSelector_ITERATE, AsAny(&ML::FX40CB_iterate)},
        {KX_CallbackSelector_NEW_WORLD, AsAny(&ML::FX40CB_new_world)},
        {KX_CallbackSelector_DISPOSE_WORLD, AsAny(&ML::FX40CB_dispose_world)},
        {KX_CallbackSelector_ITERATE_ORIGIN, AsAny(&ML::FX40CB_iterate_origin)},
        {KX_CallbackSelector_ITERATE_LUT, AsAny(&ML::FX40CB_iterate_lut)},
        {KX_CallbackSelector_ITERATE_ORIGIN_NON_CLIP_SRC, AsAny(&ML::FX40CB_iterate_origin_non_clip_src)},
        {KX_CallbackSelector_GAUSSIAN_KERNEL, AsAny(&ML::FX40CB_gaussian_kernel)},
        {KX_CallbackSelector_TRANSFER_RECT, AsAny(&ML::FX40CB_transfer_rect)},
        {KX_CallbackSelector_BEGIN_SAMPLING, AsAny(&ML::FX40CB_begin_sampling)},
        {KX_CallbackSelector_END_SAMPLING, AsAny(&ML::FX40CB_end_sampling)},
        {KX_CallbackSelector_TRANSFORM_WORLD, AsAny(&ML::FX40CB_transform_world)},
    };
    // Quality and mode must not change the answer: 17 selectors, 3 qualities and 2 modes make 102
    // lookups, and the bare quality 7 is accepted like the named ones.
    for (const auto& [selector, wanted] : fixed)
        for (int32_t quality : {int32_t(KX_Quality_DRAFT), int32_t(KX_Quality_BEST), 7})
            for (uint32_t mode : {0u, uint32_t(KX_CallbackMode_STRAIGHT_ALPHA)})
            {
                // Cleared each time, so a match cannot be left over from the pass before.
                function = nullptr;
                EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, quality, mode, selector, &function), KX_Err_NONE);
                EXPECT_EQ(function, wanted) << selector << " " << quality << " " << mode;
            }
}

TEST(UtilityCallbacks, AppGivesTheHostIDAndTheTablesOnlyWhileTheyAreBuilt)
{
    // Another test may have left the tables built, so they are dropped first to get a known start.
    ML::DisposeFX40Tables();
    // The pointer holds its own address, a value that is neither null nor a table, so a stray
    // write by the failing calls would show.
    const void* table = &table;
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_MULTIPLY_TABLE, &table), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_SINE_TABLE, &table), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(table, &table) << "nothing is written without tables";

    ASSERT_EQ(ML::InitFX40Tables(), 0);
    uint32_t first = 0;
    uint32_t second = 0;
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_HOST_ID, &first), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_HOST_ID, &second), KX_Err_NONE);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, 0u);

    const uint8_t* mult = nullptr;
    const uint8_t* div = nullptr;
    const float* sine = nullptr;
    const float* sineAlt = nullptr;
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_MULTIPLY_TABLE, &mult), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_DIVIDE_TABLE, &div), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_SINE_TABLE, &sine), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_SINE_TABLE_ALT, &sineAlt), KX_Err_NONE);
    // Both tables lie in one block: the divide table starts right behind the 65536 bytes of the
    // multiply table.
    EXPECT_EQ(div, mult + 65536);
    EXPECT_EQ(sine, sineAlt);
    EXPECT_EQ(mult, ML::GetFX40MultTable());
    EXPECT_EQ(sine, ML::GetFX40SineTable());

    // Selectors that write nothing take no pointer; those that write refuse a null one.
    EXPECT_EQ(ML::FX40CB_app(nullptr, 7), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, 0), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, 10), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_HOST_ID, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_app(nullptr, KX_AppSelector_DIVIDE_TABLE, nullptr), KX_Err_BAD_ARGUMENT);
    ML::DisposeFX40Tables();
}

TEST(UtilityCallbacks, HandleCallbacksOnNullAndOversizedArguments)
{
    // Taken before the first call and compared at the end, so a block left behind by a refused or
    // released handle is noticed.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    // The size is 4294967296, whose low 32 bits are all zero; cut to 32 bits it would ask for 0
    // bytes and could seem to succeed.
    EXPECT_EQ(ML::FX40CB_host_new_handle(uint64_t(std::numeric_limits<uint32_t>::max()) + 1), nullptr)
        << "a size beyond 32 bits must not be cut to a small block";
    EXPECT_EQ(ML::FX40CB_host_lock_handle(nullptr), nullptr);
    EXPECT_EQ(ML::FX40CB_host_get_handle_size(nullptr), 0);
    EXPECT_EQ(ML::FX40CB_host_resize_handle(16, nullptr), KX_Err_BAD_ARGUMENT);
    // Neither call returns anything to compare; the check is that both come back from a null
    // handle.
    ML::FX40CB_host_unlock_handle(nullptr);
    ML::FX40CB_host_dispose_handle(nullptr);

    // A handle that was released answers as the handle functions do: size 0, resize refused.
    KX_Handle handle = ML::FX40CB_host_new_handle(8);
    ASSERT_NE(handle, nullptr);
    ML::FX40CB_host_dispose_handle(handle);
    EXPECT_EQ(ML::FX40CB_host_get_handle_size(handle), 0);
    // A dead handle gives the memory layer's own error, while the null handle pointer above gives
    // the callback's KX_Err_BAD_ARGUMENT.
    EXPECT_EQ(ML::FX40CB_host_resize_handle(16, &handle), kTlMemErr_InvalidHandle);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
}

TEST(UtilityCallbacks, MathAndStringCallbacks)
{
    EXPECT_EQ(ML::FX40CB_ANSI_hypot(3.0, 4.0), 5.0);
    // 1e200 squared is 1e400, past the largest double of about 1.8e308, so the sum of squares is
    // already infinite before the root is taken. std::hypot would give about 1.41e200.
    EXPECT_TRUE(std::isinf(ML::FX40CB_ANSI_hypot(1e200, 1e200))) << "no scaling against overflow";
    // -0.0 compares equal to 0.0, so the sign bit has to be looked at.
    EXPECT_FALSE(std::signbit(ML::FX40CB_ANSI_fabs(-0.0)));
    EXPECT_EQ(ML::FX40CB_ANSI_fmod(7.5, 2.0), 1.5);
    EXPECT_EQ(ML::FX40CB_ANSI_atan2(1.0, 0.0), std::atan2(1.0, 0.0));
    EXPECT_EQ(ML::FX40CB_ANSI_pow(2.0, 10.0), 1024.0);

    char buffer[32] = "untouched";
    // The result counts the characters of "ab-007" without the terminating zero.
    EXPECT_EQ(ML::FX40CB_ANSI_sprintf(buffer, "%s-%03d", "ab", 7), 6);
    EXPECT_STREQ(buffer, "ab-007");
    EXPECT_EQ(ML::FX40CB_ANSI_sprintf(nullptr, "%d", 1), -1);

    EXPECT_EQ(ML::FX40CB_ANSI_strcpy(buffer, "xyz"), buffer);
    EXPECT_STREQ(buffer, "xyz");
    // A null source leaves the buffer as it was, and the destination is still returned.
    EXPECT_EQ(ML::FX40CB_ANSI_strcpy(buffer, nullptr), buffer);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(ML::FX40CB_ANSI_strcpy(nullptr, "abc"), nullptr);
}

TEST(UtilityCallbacks, GaussianProfile)
{
    // The expected curve, written out again for comparison. At 0 the exponential is 1 and the
    // result exactly 1; at 1 it is about 0.0927, giving 1 - 0.9073 * 1.102, or about 0.0002.
    const auto profile = [](double inX) { return 1.0 - (1.0 - std::exp(-2.378 * inX * inX)) * 1.102; };
    EXPECT_EQ(ML::KXp_GaussianValue(0.0), 1.0);
    EXPECT_DOUBLE_EQ(ML::KXp_GaussianValue(0.5), profile(0.5));
    EXPECT_NEAR(ML::KXp_GaussianValue(0.5), 0.506, 0.001);
    EXPECT_NEAR(ML::KXp_GaussianValue(1.0), 0.0002, 0.0001);
    EXPECT_EQ(ML::KXp_GaussianValue(1.000001), 0.0);
    EXPECT_EQ(ML::KXp_GaussianValue(-0.5), ML::KXp_GaussianValue(0.5));
    // The cut-off looks at the signed value, so -2 still goes through the formula: the exponential
    // is nearly 0 and 1 - 1.102 leaves -0.102.
    EXPECT_NEAR(ML::KXp_GaussianValue(-2.0), -0.102, 0.001) << "only values above 1 are cut to 0";
}

} // namespace

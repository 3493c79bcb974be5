/*
 * Checks that the person selection calls go to whichever implementation is installed and otherwise
 * give futures that hold an error. ReplaceImplementation swaps the process-wide model and returns
 * the previous one, so the steps of the test build on each other and must stay in order.
 */
#include "Platform/MLFeatures/PersonSelection.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace MLFeatureWrappers::PersonSelection;
using zummediatypes::TickTime;

namespace {

void ExpectNotAvailable(const std::exception_ptr& inException)
{
    ASSERT_TRUE(inException);
    try
    {
        std::rethrow_exception(inException);
    }
    catch (const std::exception& inError)
    {
        EXPECT_STREQ(inError.what(), "person selection is not available");
    }
}

} // namespace

TEST(PersonSelectionModel, AnswersThroughTheInstalledModelAndFailsWithoutOne)
{
    // The times are out of order on purpose: the results must keep the order of the request, not a
    // sorted one.
    const std::vector<TickTime> times{TickTime(20), TickTime(10)};
    EncoderResult none = RunPersonSelectionEncoder({}, times);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0].first, TickTime(20));
    EXPECT_EQ(none[1].first, TickTime(10));
    ExpectNotAvailable(none[1].second.GetException());
    ExpectNotAvailable(RunPersonSelectionDecoder({}).GetException());

    Implementation model;
    model.mEncoder = [](const auto&, const std::vector<TickTime>& inTimes) {
        EncoderResult result;
        for (TickTime time : inTimes)
            result.emplace_back(
                time, zumcore::async::MakeReadyFuture(MLUtils::PersonSelectionEncoderParams{time.GetTicks(), {1.0f}}));
        return result;
    };
    model.mDecoder = [](const std::vector<MLUtils::PersonSelectionEncoderParams>& inParams) {
        MLUtils::PersonSelectionDecoderParams result;
        result.mRows = int32_t(inParams.size());
        result.mColumns = 1;
        return zumcore::async::MakeReadyFuture(result);
    };
    // Half a model counts as none.
    Implementation half;
    half.mEncoder = model.mEncoder;
    // The return value is what was installed before, here nothing.
    EXPECT_FALSE(ReplaceImplementation(half).mEncoder);
    ExpectNotAvailable(RunPersonSelectionEncoder({}, times)[0].second.GetException());

    // The half model is handed back with its encoder, so it was stored even though calls treated
    // it as absent.
    EXPECT_TRUE(ReplaceImplementation(model).mEncoder);
    EncoderResult encoded = RunPersonSelectionEncoder({}, times);
    ASSERT_EQ(encoded.size(), 2u);
    EXPECT_EQ(encoded[0].second.Get().mFrameTime, 20);
    EXPECT_EQ(RunPersonSelectionDecoder({encoded[0].second.Get(), encoded[1].second.Get()}).Get().mRows, 2);

    // Also leaves no model installed for tests that run later.
    EXPECT_TRUE(ReplaceImplementation({}).mDecoder);
    ExpectNotAvailable(RunPersonSelectionDecoder({}).GetException());
}

/*
 * Pins down what the call wrappers answer when a reference, an output or the wrapped body goes
 * wrong. GetAnswer imitates a suite function, and a table of cases drives it while LogCapture
 * records which places were logged. From this comes the order of the checks: reference first, then
 * required outputs, then the body under a guard. The remaining tests cover callbacks that take no
 * effect reference and the stub that fills unimplemented slots.
 */
#include "Platform/Base/Logging.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ML::FXEffectReference;

/// Collects the places of logged exceptions and swallows contract reports for the test's life.
class LogCapture
{
public:
    // The sinks are process-wide and the exception sink captures this object, so the previous ones
    // are kept and put back by the destructor. Otherwise a later report would write through a
    // dangling pointer.
    LogCapture()
    {
        mPreviousExceptions = zumcore::logging::SetExceptionSink(
            [this](const zumcore::logging::ExceptionReport& inReport) { mPlaces.push_back(inReport.mPlace); });
        mPreviousAssertions = zumcore::logging::SetAssertionSink([](const zumcore::logging::AssertionReport&) {});
    }
    ~LogCapture()
    {
        zumcore::logging::SetExceptionSink(mPreviousExceptions);
        zumcore::logging::SetAssertionSink(mPreviousAssertions);
    }

    std::vector<std::string> mPlaces;

private:
    zumcore::logging::ExceptionSink mPreviousExceptions;
    zumcore::logging::AssertionSink mPreviousAssertions;
};

// How the body of GetAnswer ends. ReturnsCode still writes the output first, while Throws leaves
// before writing it.
enum class Body
{
    Succeeds,
    ReturnsCode,
    Throws,
};

// A suite function as every suite writes one: reference, one required output, its own logic.
KX_Err GetAnswer(KX_ProgressInfo inEffect, int32_t* outAnswer, Body inBody, int* ioBodyRuns)
{
    return ML::HostCall("ML::Test_GetAnswer", inEffect, ML::Required(outAnswer), [&](FXEffectReference&) -> KX_Err {
        // Counted before anything can throw, so a throwing body still counts as one run and a
        // refused call as none.
        ++*ioBodyRuns;
        if (inBody == Body::Throws)
            throw std::runtime_error("project model failed");
        *outAnswer = 42;
        return inBody == Body::ReturnsCode ? KX_Err_INDEX_OUT_OF_RANGE : KX_Err_NONE;
    });
}

TEST(HostCall, ChecksReferenceAndOutputsBeforeTheBodyAndGuardsIt)
{
    FXEffectReference live;
    // A block of the right size whose markers do not hold: what a stray pointer looks like.
    alignas(FXEffectReference) std::array<unsigned char, sizeof(FXEffectReference)> stray{};
    const KX_ProgressInfo strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());

    struct Case
    {
        const char* mName;
        KX_ProgressInfo mRef;
        bool mOutput;
        Body mBody;
        KX_Err mResult;
        int mBodyRuns;
        bool mLogged;
        // The value expected after the call. It stays at the preset -1 when the body never ran or
        // threw, and becomes 42 even when the body returns an error code, since the wrapper does
        // not undo the body's writes.
        int32_t mAnswer;
    };
    const Case cases[] = {
        {"success", live.AsProgressInfo(), true, Body::Succeeds, KX_Err_NONE, 1, false, 42},
        {"body's own code", live.AsProgressInfo(), true, Body::ReturnsCode, KX_Err_INDEX_OUT_OF_RANGE, 1, false, 42},
        {"body throws", live.AsProgressInfo(), true, Body::Throws, KX_Err_GENERIC, 1, true, -1},
        {"bad markers", strayRef, true, Body::Succeeds, KX_Err_BAD_ARGUMENT, 0, false, -1},
        {"null reference", nullptr, true, Body::Succeeds, KX_Err_GENERIC, 0, true, -1},
        {"null output", live.AsProgressInfo(), false, Body::Succeeds, KX_Err_BAD_ARGUMENT, 0, false, -1},
        {"null reference beats null output", nullptr, false, Body::Succeeds, KX_Err_GENERIC, 0, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        int32_t answer = -1;
        int bodyRuns = 0;
        EXPECT_EQ(GetAnswer(c.mRef, c.mOutput ? &answer : nullptr, c.mBody, &bodyRuns), c.mResult);
        EXPECT_EQ(bodyRuns, c.mBodyRuns);
        EXPECT_EQ(answer, c.mAnswer);
        // A logged case must leave exactly one entry, under the name given to HostCall. Refused
        // markers and null outputs are answered without logging.
        if (c.mLogged)
            EXPECT_EQ(log.mPlaces, std::vector<std::string>{"ML::Test_GetAnswer"});
        else
            EXPECT_TRUE(log.mPlaces.empty());
    }
}

TEST(HostCall, CallbacksWithoutAReferenceAnswerTheirOwnFailureValue)
{
    LogCapture log;
    // The address of log serves as the failure value because it is non-null and recognisable, so
    // getting it back proves that the wrapper returned exactly what it was given.
    void* const failed =
        ML::GuardedCall("ML::Test_Lock", static_cast<void*>(&log), []() -> void* { throw std::bad_alloc(); });
    EXPECT_EQ(failed, &log);

    bool ran = false;
    ML::GuardedCall("ML::Test_Dispose", [&] {
        ran = true;
        throw 7; // not even a std::exception
    });
    EXPECT_TRUE(ran);

    int* missing = nullptr;
    EXPECT_EQ(ML::HostCall("ML::Test_Resize", ML::Required(missing), [] {}), KX_Err_BAD_ARGUMENT);
    // Still two entries: the refused null output just above added none.
    EXPECT_EQ(log.mPlaces, (std::vector<std::string>{"ML::Test_Lock", "ML::Test_Dispose"}));
}

TEST(HostCall, AStubAnswersNotImplementedWhateverItIsGiven)
{
    EXPECT_EQ((ML::NotImplemented<KX_ProgressInfo, int32_t*>(nullptr, nullptr)), KX_Err_NOT_IMPLEMENTED);
    // The stub must fit a plain function pointer of the slot's own signature, because suite tables
    // hold such pointers.
    KX_Err (*const slot)(KX_ProgressInfo, double*) = &ML::NotImplemented<KX_ProgressInfo, double*>;
    double untouched = 1.5;
    EXPECT_EQ(slot(nullptr, &untouched), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(untouched, 1.5);
}

} // namespace

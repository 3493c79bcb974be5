#include "Core/PumpedExecutor.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/Messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zumcore;
using namespace zumcore::messaging;

namespace {

struct NumberMessage : MessageImpl<NumberMessage>
{
    explicit NumberMessage(int inNumber) : mNumber(inNumber) {}
    int mNumber;
};

struct OtherMessage : MessageImpl<OtherMessage>
{};

using Log = std::vector<std::string>;

/// Writes "name:number" for each message; runs an optional action after that.
class RecordingListener : public Listener
{
public:
    RecordingListener(std::string inName, Log& inLog) : mName(std::move(inName)), mLog(inLog) {}
    ~RecordingListener() override { mLog.push_back(mName + " destroyed"); }

    void Listen(const Message& inMessage) override
    {
        const NumberMessage* number = MessageCast<NumberMessage>(inMessage);
        mLog.push_back(mName + ":" + (number ? std::to_string(number->mNumber) : "?"));
        if (mOnMessage)
            mOnMessage();
    }

    std::function<void()> mOnMessage;

private:
    std::string mName;
    Log& mLog;
};

class StationTest : public ::testing::Test
{
protected:
    void SetUp() override { mStation = RegisterUniqueStation(kObserveStation_Weakly, mExecutor); }
    void TearDown() override { DisposeStation(mStation); }

    std::shared_ptr<RecordingListener> AddRecorder(const std::string& inName)
    {
        auto listener = std::make_shared<RecordingListener>(inName, mLog);
        EXPECT_TRUE(AddListener(mStation, listener));
        return listener;
    }

    bool Post(int inNumber) { return PostMessageToUIThread(mStation, NumberMessage(inNumber), false); }

    std::shared_ptr<test::PumpedExecutor> mExecutor = std::make_shared<test::PumpedExecutor>();
    std::string mStation;
    Log mLog;
};

} // namespace

TEST_F(StationTest, DeliversLaterInPostingOrderToListenersInTheOrderAdded)
{
    auto a = AddRecorder("a");
    auto b = AddRecorder("b");
    EXPECT_TRUE(AddListener(mStation, a)) << "adding twice keeps one entry";

    ASSERT_TRUE(Post(1));
    ASSERT_TRUE(BroadcastMessage(mStation, NumberMessage(2)));
    EXPECT_TRUE(mLog.empty()) << "posting never calls a listener itself";

    mExecutor->Pump();
    EXPECT_EQ(mLog, (Log{"a:1", "b:1", "a:2", "b:2"}));
}

TEST_F(StationTest, DeadListenersAreSkipped)
{
    auto gone = AddRecorder("gone");
    auto dying = AddRecorder("dying");
    auto kept = AddRecorder("kept");
    gone.reset();
    ASSERT_TRUE(Post(1));
    dying.reset(); // after the post, before the delivery
    mLog.clear();

    mExecutor->Pump();
    EXPECT_EQ(mLog, (Log{"kept:1"}));
}

TEST_F(StationTest, ListenerMayRemoveItselfAndOthersWhileItIsCalled)
{
    auto leaver = AddRecorder("leaver");
    auto removed = AddRecorder("removed");
    auto stayer = AddRecorder("stayer");
    // The station's weak entry is the only thing left once the handler drops this last owner: the delivery
    // must hold the listener alive until the handler returns.
    std::shared_ptr<RecordingListener>* owner = &leaver;
    leaver->mOnMessage = [&, owner] {
        EXPECT_TRUE(RemoveListener(mStation, *owner));
        EXPECT_TRUE(RemoveListener(mStation, removed));
        owner->reset();
        mLog.push_back("leaver still alive");
    };

    ASSERT_TRUE(Post(1));
    ASSERT_TRUE(Post(2));
    mExecutor->Pump();
    EXPECT_EQ(mLog, (Log{"leaver:1", "leaver still alive", "leaver destroyed", "stayer:1", "stayer:2"}));
}

TEST_F(StationTest, FailingListenerIsLoggedAndTheOthersStillHearTheMessage)
{
    auto failing = AddRecorder("failing");
    auto next = AddRecorder("next");
    failing->mOnMessage = [] { throw std::runtime_error("listener broke"); };
    std::vector<std::string> logged;
    auto previous =
        logging::SetExceptionSink([&](const logging::ExceptionReport& inReport) { logged.push_back(inReport.mWhat); });

    ASSERT_TRUE(Post(1));
    mExecutor->Pump();
    logging::SetExceptionSink(previous);

    EXPECT_EQ(mLog, (Log{"failing:1", "next:1"}));
    EXPECT_EQ(logged, (std::vector<std::string>{"listener broke"}));
}

TEST_F(StationTest, DisposingDropsUndeliveredMessagesAndUnknownStationsRefuse)
{
    auto listener = AddRecorder("l");
    ASSERT_TRUE(Post(1));
    ASSERT_TRUE(DisposeStation(mStation));
    EXPECT_FALSE(Post(2));
    EXPECT_FALSE(AddListener(mStation, listener));
    EXPECT_FALSE(DisposeStation(mStation));

    // A new station under the same name must not receive what the old one had queued.
    ASSERT_TRUE(RegisterStation(mStation, kObserveStation_Weakly, mExecutor));
    EXPECT_FALSE(RegisterStation(mStation, kObserveStation_Weakly, mExecutor));
    ASSERT_TRUE(AddListener(mStation, listener));
    mExecutor->Pump();
    EXPECT_TRUE(mLog.empty());
}

TEST(Station, WithoutAnExecutorOfItsOwnDeliversOnTheUserInterfaceThread)
{
    const std::string name = "Test.UIStation";
    ASSERT_TRUE(RegisterStation(name, kObserveStation_Weakly));
    Log log;
    auto listener = std::make_shared<RecordingListener>("l", log);
    ASSERT_TRUE(AddListener(name, listener));
    EXPECT_FALSE(PostMessageToUIThread(name, NumberMessage(1), false)) << "no user-interface executor is set";

    auto uiThread = std::make_shared<test::PumpedExecutor>();
    SetUIThreadExecutor(uiThread);
    EXPECT_TRUE(PostMessageToUIThread(name, NumberMessage(2), true));
    uiThread->Pump();
    SetUIThreadExecutor(nullptr);
    DisposeStation(name);

    EXPECT_EQ(log, (Log{"l:2"}));
}

TEST(Message, TypeIdentifierIsPerClassAndSurvivesCopies)
{
    NumberMessage first(1);
    NumberMessage second(2);
    std::shared_ptr<Message> copy = first.Clone();

    EXPECT_EQ(first.GetMessageID(), second.GetMessageID());
    EXPECT_EQ(copy->GetMessageID(), first.GetMessageID());
    EXPECT_EQ(first.GetMessageID(), HashMessageTypeNameToMessageID(typeid(NumberMessage).name()));
    EXPECT_NE(first.GetMessageID(), OtherMessage().GetMessageID());

    ASSERT_NE(MessageCast<NumberMessage>(*copy), nullptr);
    EXPECT_EQ(MessageCast<NumberMessage>(*copy)->mNumber, 1);
    EXPECT_EQ(MessageCast<OtherMessage>(*copy), nullptr);
}

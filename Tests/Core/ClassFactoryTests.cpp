/*
 * Exercises the class factory's registry through small widgets whose version number reveals which
 * registration created them. A test registers a creator under an identifier and a name, asks for
 * an instance by either one, and reads the version back through the widget interface. The
 * remaining cases cover replacement, failures, creators that call the factory themselves, and
 * registration that races with creation. Because the registry is shared by the whole process, a
 * test must not reuse another test's identifiers or names.
 */
#include "Platform/Core/ClassFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zumcore;
using classref::ClassFactory;
using classref::CreateClassInstanceRef;
using classref::InterfaceRef;
using classref::UnknownBase;

namespace {

struct IWidget : classref::Unknown
{
    static constexpr utility::Guid kIID{0x7a000001, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0x0a};
    virtual int Version() const = 0;
};

class Widget : public IWidget
{
public:
    explicit Widget(int inVersion) : mVersion(inVersion) {}
    void* QueryInterface(const utility::Guid& inIID) override
    {
        // Answers for the interface named in the template argument; the conversion to IWidget in
        // VersionOf depends on it.
        return classref::AnswerInterfaces<IWidget>(this, inIID);
    }
    int Version() const override { return mVersion; }

private:
    int mVersion;
};

// The version is captured by value, so the creator can be called long after this function returns,
// and each call makes a new widget.
classref::ClassCreator MakesWidget(int inVersion)
{
    return [inVersion](InterfaceRef<UnknownBase>& ioObject) {
        ioObject = InterfaceRef<UnknownBase>(classref::MakeShared<Widget>(inVersion));
    };
}

int VersionOf(const InterfaceRef<UnknownBase>& inObject)
{
    // The converted reference is dereferenced at once, so this suits only objects that exist and
    // implement IWidget.
    return InterfaceRef<IWidget>(inObject)->Version();
}

// Each test registers its own identifiers: registrations last for the process.
utility::Guid TestClassID(uint8_t inNumber)
{
    // Only the last byte varies, so the number alone keeps identifiers apart; the first field
    // differs from the one in IWidget's own identifier.
    return {0x7a0000ff, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, inNumber};
}

} // namespace

TEST(ClassFactory, CreatesByIdentifierAndByClassIDName)
{
    const utility::Guid id = TestClassID(1);
    EXPECT_EQ(ClassFactory::RegisterClass(id, "kTestWidgetClassID", "TestWidget", MakesWidget(1)),
              config::kResult_Success);

    InterfaceRef<UnknownBase> first = CreateClassInstanceRef(id);
    InterfaceRef<UnknownBase> second = CreateClassInstanceRef(std::string_view("kTestWidgetClassID"));
    EXPECT_EQ(VersionOf(first), 1);
    EXPECT_EQ(VersionOf(second), 1);
    // Two requests served by the same creator give two separate objects.
    EXPECT_NE(first.GetObject(), second.GetObject());

    // A creator that hands out one shared object.
    auto shared = classref::MakeShared<Widget>(7);
    ClassFactory::RegisterClass(TestClassID(2), "kSharedWidgetClassID", "SharedWidget",
                                [shared](InterfaceRef<UnknownBase>& ioObject) { ioObject = shared; });
    // The factory passes on the very object the creator supplied, without copying or wrapping it.
    EXPECT_EQ(CreateClassInstanceRef(TestClassID(2)).GetObject(), shared.get());
}

TEST(ClassFactory, LaterRegistrationReplacesTheEarlier)
{
    const utility::Guid id = TestClassID(3);
    ClassFactory::RegisterClass(id, "kOldNameClassID", "Widget", MakesWidget(1));
    ClassFactory::RegisterClass(id, "kNewNameClassID", "Widget", MakesWidget(2));
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(id)), 2);
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(std::string_view("kNewNameClassID"))), 2);
    // Registering an identifier again under a new name also retires the old name.
    EXPECT_THROW(CreateClassInstanceRef(std::string_view("kOldNameClassID")), classref::exClassNotFound);

    // A name that moves to another identifier follows it.
    ClassFactory::RegisterClass(TestClassID(4), "kNewNameClassID", "Widget", MakesWidget(4));
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(std::string_view("kNewNameClassID"))), 4);
    // Moving the name leaves the identifier's own registration alone, so name and identifier now
    // lead to versions 4 and 2.
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(id)), 2);
}

TEST(ClassFactory, FailuresReachTheCaller)
{
    // Covers the null identifier as well as one that was not registered; both must fail in the
    // same way.
    for (const utility::Guid& unknown : {utility::Guid(), TestClassID(99)})
        try
        {
            CreateClassInstanceRef(unknown);
            FAIL() << "no exception";
        }
        catch (const classref::exClassNotFound&)
        {
            // std::current_exception yields the exception only while it is being handled, so the
            // conversion to a result code has to happen inside the handler.
            EXPECT_EQ(config::ExtractResultFromException(std::current_exception()), config::kResult_ClassNotFound);
        }
    EXPECT_THROW(CreateClassInstanceRef(std::string_view("kNeverRegisteredClassID")), classref::exClassNotFound);

    ClassFactory::RegisterClass(TestClassID(5), "kThrowingClassID", "Throwing",
                                [](InterfaceRef<UnknownBase>&) { throw std::runtime_error("constructor failed"); });
    // The creator's exception arrives with its own type and is not turned into exClassNotFound.
    EXPECT_THROW(CreateClassInstanceRef(TestClassID(5)), std::runtime_error);

    ClassFactory::RegisterClass(TestClassID(6), "kNothingClassID", "Nothing", [](InterfaceRef<UnknownBase>&) {});
    // A creator that leaves its argument untouched is no error: the caller gets an empty reference
    // and has to check for it.
    EXPECT_TRUE(CreateClassInstanceRef(TestClassID(6)).IsEmpty());

    // Bad input is refused at registration, so neither a null identifier nor an empty creator
    // waits to fail at creation time.
    EXPECT_THROW(ClassFactory::RegisterClass(utility::Guid(), "kNull", "Null", MakesWidget(1)),
                 config::InputContractException);
    EXPECT_THROW(ClassFactory::RegisterClass(TestClassID(7), "kNoCreator", "NoCreator", nullptr),
                 config::InputContractException);
}

TEST(ClassFactory, CreatorMayUseTheFactory)
{
    ClassFactory::RegisterClass(TestClassID(8), "kInnerClassID", "Inner", MakesWidget(8));
    // The outer creator both registers and creates. If the factory held a non-recursive lock while
    // calling a creator, this would deadlock.
    ClassFactory::RegisterClass(TestClassID(9), "kOuterClassID", "Outer", [](InterfaceRef<UnknownBase>& ioObject) {
        ClassFactory::RegisterClass(TestClassID(10), "kLateClassID", "Late", MakesWidget(10));
        ioObject = CreateClassInstanceRef(TestClassID(8));
    });
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(TestClassID(9))), 8);
    EXPECT_EQ(VersionOf(CreateClassInstanceRef(TestClassID(10))), 10);
}

TEST(ClassFactory, RegistersAndCreatesOnManyThreads)
{
    const utility::Guid id = TestClassID(11);
    ClassFactory::RegisterClass(id, "kBusyClassID", "Busy", MakesWidget(0));
    // The threads only count wrong versions, and the single check is made after they have
    // finished.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
            {
                // One thread keeps replacing the registration with version 0 or 1 while all four
                // create. Whichever registration a request meets, the version must be one of those
                // two.
                if (t == 0)
                    ClassFactory::RegisterClass(id, "kBusyClassID", "Busy", MakesWidget(i % 2));
                const int version = VersionOf(CreateClassInstanceRef(id));
                bad += version != 0 && version != 1;
            }
        });
    // Joining comes before the check and before the locals that the threads hold by reference go
    // away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(bad, 0);
}

// The application's provider classes, found again through the class factory for every analysis.

#include "AnalysisFixture.h"

#include "Src/BackgroundAnalysis/ProviderRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace analysisfixtures;
using zumcore::classref::ClassFactory;
using zumcore::classref::UnknownBase;
using zumcore::utility::Guid;

namespace {

/// One feature's three registry functions, with the provider reduced to its object.
struct Feature
{
    // Names the feature in the trace of a failed check, since one loop runs the same checks for
    // the whole table.
    const char* mName;
    std::function<void(const Guid&)> mRegister;
    std::function<Guid()> mClassID;
    std::function<UnknownBase*()> mProvider;
    Guid mTestClassID;
};

// Reduces the typed references to one pointer type, so the three features fit one table. The
// result holds no reference of its own, and the lambdas below pass a temporary. The tests
// therefore only compare the pointer and do not use the object behind it.
template <class Interface>
UnknownBase* ObjectOf(const InterfaceRef<Interface>& inProvider)
{
    return inProvider ? inProvider.GetObject() : nullptr;
}

// The order matters to the threaded test, which takes face detection by its index, 2.
const Feature kFeatures[] = {
    {"auto reframe", ML::AutoReframe::RegisterAutoReframeAPIProvider, ML::AutoReframe::GetAutoReframeAPIProviderClassID,
     [] { return ObjectOf(ML::AutoReframe::GetAutoReframeAPIProvider()); }, kTestAutoReframeProviderClassID},
    {"auto tone", ML::SemanticAutoTone::RegisterAutoToneAPIProvider,
     ML::SemanticAutoTone::GetAutoToneAPIProviderClassID,
     [] { return ObjectOf(ML::SemanticAutoTone::GetAutoToneAPIProvider()); }, kTestAutoToneProviderClassID},
    {"face detection", ML::FaceDetection::RegisterFaceDetectionAPIProvider,
     ML::FaceDetection::GetFaceDetectionAPIProviderClassID,
     [] { return ObjectOf(ML::FaceDetection::GetFaceDetectionAPIProvider()); }, kTestFaceDetectionProviderClassID},
};

// An interface with an identifier of its own, which is none of the provider interfaces. It allows
// a class that can be created but is no provider.
struct INothing : zumcore::classref::Unknown
{
    static constexpr Guid kIID{0x5e7a0002, 0x7e57, 0x4a11, 0x9a, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
};

class AnswersNothing final : public INothing
{
public:
    void* QueryInterface(const Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<INothing>(this, inIID);
    }
};

// The identifiers differ in their last byte only. The first two get creators in SetUpTestSuite;
// kUnknownClassID gets none, and must stay that way for the checks that expect no provider.
constexpr Guid kAnswersNothingClassID{0x5e7a0002, 0x7e57, 0x4a11, 0x9a, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
constexpr Guid kThrowsClassID{0x5e7a0002, 0x7e57, 0x4a11, 0x9a, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
constexpr Guid kUnknownClassID{0x5e7a0002, 0x7e57, 0x4a11, 0x9a, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04};

class ProviderRegistry : public ::testing::Test
{
protected:
    // The creators are registered once for the suite, while the registries' class IDs change
    // within the tests and are cleared after each one.
    static void SetUpTestSuite()
    {
        RegisterTestProviderClasses();
        ClassFactory::RegisterClass(kAnswersNothingClassID, "kAnswersNothingClassID", "AnswersNothing",
                                    [](InterfaceRef<UnknownBase>& ioObject) {
                                        ioObject =
                                            InterfaceRef<UnknownBase>(zumcore::classref::MakeShared<AnswersNothing>());
                                    });
        ClassFactory::RegisterClass(kThrowsClassID, "kThrowsClassID", "Throws", [](InterfaceRef<UnknownBase>&) {
            throw std::runtime_error("provider cannot start");
        });
    }
    // The registries outlive a test, and the first test expects them to start out null. The
    // threaded test ends with a class registered, as its last i, 1999, is odd, so the clearing has
    // to happen here. It also runs when an assertion ends a test early.
    void TearDown() override
    {
        for (const Feature& feature : kFeatures)
            feature.mRegister({});
    }
};

} // namespace

TEST_F(ProviderRegistry, EachAccessMakesANewProviderOfTheLastRegisteredClass)
{
    for (const Feature& feature : kFeatures)
    {
        SCOPED_TRACE(feature.mName);
        // Nothing registered: the null identifier, which the class factory does not know.
        EXPECT_TRUE(feature.mClassID().IsNull());
        EXPECT_EQ(feature.mProvider(), nullptr);

        // Registering does not check the class: the ID reads back as given, and only asking for
        // the provider shows that the factory cannot make it.
        feature.mRegister(kUnknownClassID);
        EXPECT_EQ(feature.mClassID(), kUnknownClassID);
        EXPECT_EQ(feature.mProvider(), nullptr);

        // This class can be created, but its object does not answer for the provider interface.
        // The caller sees the same null as for an unknown class.
        feature.mRegister(kAnswersNothingClassID);
        EXPECT_EQ(feature.mProvider(), nullptr);

        feature.mRegister(feature.mTestClassID);
        EXPECT_EQ(feature.mClassID(), feature.mTestClassID);
        // The instance count is shared by the tests and the loop's passes, so only the difference
        // from here on is meaningful.
        const int32_t before = ProviderCalls::Get().mInstances;
        UnknownBase* first = feature.mProvider();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ProviderCalls::Get().mInstances, before + 1);
        // The provider is not kept: the next access makes another.
        feature.mProvider();
        EXPECT_EQ(ProviderCalls::Get().mInstances, before + 2);

        // A creator that fails otherwise than by not knowing the class reaches the caller.
        feature.mRegister(kThrowsClassID);
        EXPECT_THROW(feature.mProvider(), std::runtime_error);

        // Registering the null identifier undoes a registration, and the feature is back where the
        // loop found it.
        feature.mRegister({});
        EXPECT_EQ(feature.mProvider(), nullptr);
    }
}

TEST_F(ProviderRegistry, RegistrationWhileAnalysesAskIsSafe)
{
    // Registration may come from the application while trackers ask for providers on the analysis threads.
    const Feature& feature = kFeatures[2];
    // The ID must be one of the three whole values; a half-written one would match none of them.
    // Null is possible until the first registration below. The provider itself is not checked,
    // since the class may change between the two calls and null is then a proper answer.
    std::thread asker([&] {
        for (int i = 0; i < 2000; ++i)
        {
            const Guid id = feature.mClassID();
            EXPECT_TRUE(id.IsNull() || id == feature.mTestClassID || id == kUnknownClassID);
            feature.mProvider();
        }
    });
    // Even turns register the unknown class and odd ones the test class, so the asker meets both
    // failing and successful creation.
    for (int i = 0; i < 2000; ++i)
        feature.mRegister(i % 2 ? feature.mTestClassID : kUnknownClassID);
    // The thread uses this function's locals by reference, so it has to end before they do, and
    // before TearDown clears the registry.
    asker.join();
}

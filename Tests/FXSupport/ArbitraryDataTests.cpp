// Arbitrary parameter data through a real plug-in: its values round-trip between handles and flat blocks, and
// its failures leave no value behind.

#include "FXParameters/ParamFixture.h"

#include "Platform/Core/AppStateManager.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/FXSupport/Parameters/FXParameter.h"
#include "Src/Module/FXEntryPoint.h"
#include "Src/Module/FXModuleCall.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using zumcore::classref::InterfaceRef;
using Handle = BE::IVideoFilterArbData::Handle;

// Given to the arbitrary data in SetUp and to the parameter definition in the keyframe test, so
// both speak of the same data.
constexpr uint16_t kArbID = 7;
// Put into the module's in-data so that a write by the plug-in to the original would show.
constexpr int32_t kModuleQuality = 3;

// Levels that make the plug-in fail one operation.
constexpr double kFailsSize = -1.0;
// The size query answers, but with a size that is refused, so flattening is not reached.
constexpr double kHugeSize = -2.0;
constexpr double kFailsFlatten = -3.0;
// The plug-in reports failure and still leaves a result handle, which the caller has to dispose.
constexpr double kFailsBlend = -4.0;
constexpr double kUncomparable = -5.0;

/// The plug-in's flat form of a level.
MF::BinaryData Flat(double inLevel)
{
    // Twelve bytes: the tag at 0 to 3 and the double at 4 to 11. The double is copied in because
    // offset 4 is not aligned for it.
    char bytes[4 + sizeof(double)];
    std::memcpy(bytes, "LVL1", 4); // NOLINT(bugprone-not-null-terminated-result): a four-byte tag, not a string
    std::memcpy(bytes + 4, &inLevel, sizeof(inLevel));
    return MF::BinaryData(bytes, sizeof(bytes));
}

/// The effect module as the arbitrary data sees it: the plug-in's entry point, called on its own in-data.
class LevelModule final : public ML::IFXVideoFilterModule, public ML::IFXCallTarget
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // Queries are answered for the module interface alone; the call target side is reached
        // through the C++ type, as in ArbitraryCallback.
        return zumcore::classref::AnswerInterfaces<ML::IFXVideoFilterModule>(this, inIID);
    }
    KX_Err ArbitraryCallback(KX_ArbitraryCall& ioCall) override
    {
        // Passes itself as the call target, so the entry point, lock and names used for the call
        // come from the methods below.
        return ML::SendArbitraryCallback(*this, mInData, ioCall, false);
    }
    ML::FXEntryPointLease AcquireEntryPoint() override { return mEntryPoint.Acquire(); }
    zumcore::utility::ImmutableString GetMatchName() const override
    {
        return zumcore::utility::ImmutableString("FX.Level");
    }
    zumcore::utility::WideString GetTitle() const override { return u"Level"; }
    zumcore::threads::RecursiveMutex& GetModuleLock() override { return mLock; }
    zumcore::classref::UnknownBase& GetModuleObject() override { return *this; }

    // Empty until SetUp resolves it against the loaded plug-in, which must happen before the first
    // arbitrary data call.
    ML::FXPluginEntryPoint mEntryPoint;
    zumcore::threads::RecursiveMutex mLock;
    KX_InData mInData{};
};

class ArbitraryData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // mRoot is set from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-arbdata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        const std::filesystem::path library = mRoot / "LevelData.so";
        // Each test loads its own copy of the library. The loader takes it for a separate library
        // with fresh counters, which lets a test compare a call count with plain 0.
        std::filesystem::copy_file(VANTREL_TEST_PLUGIN_LEVELDATA, library);
        // The match name and entry point here describe the one effect of the plug-in. The stream
        // is a temporary, so the file is written and closed before the plug-in object is created.
        std::ofstream(mRoot / "LevelData.tarl.json")
            << R"([{"kind": "eFKT", "matchName": "FX.Level", "title": "Level", "entryPoint": "EffectMain",)"
            << R"( "version": 1, "apiVersion": 13, "flags": 0}])";
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away.
        mPreviousErrorSink = MF::ErrorReport::Get().SetSink([this](const MF::ErrorReportEntry&) { ++mErrorReports; });

        mModule = zumcore::classref::MakeShared<LevelModule>();
        mModule->mInData.quality = kModuleQuality;
        mPlugin = ML::PluginImpl::Create(library);
        const auto lists = mPlugin->GetTaRLs();
        ASSERT_EQ(lists.size(), 1u);
        mModule->mEntryPoint.Resolve(InterfaceRef<ML::IPlugin>(mPlugin), lists.front());

        // RTLD_NOLOAD opens nothing new: it gives the instance the plug-in object has already
        // loaded, or null. The counters read below are therefore those of the code under test. It
        // also adds a reference, which TearDown gives back with dlclose.
        mLibrary = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(mLibrary, nullptr);
        mLiveHandles = reinterpret_cast<int (*)()>(::dlsym(mLibrary, "LevelDataLiveHandles"));
        mCalls = reinterpret_cast<int (*)(int)>(::dlsym(mLibrary, "LevelDataCalls"));
        mLastInData = reinterpret_cast<const KX_InData* (*)()>(::dlsym(mLibrary, "LevelDataLastInData"));
        ASSERT_TRUE(mLiveHandles && mCalls && mLastInData);

        mArbData = ML::CreateFXVideoFilterArbitraryData();
        InterfaceRef<ML::IFXVideoFilterArbitraryDataPrivate> setup(mArbData);
        ASSERT_TRUE(setup);
        setup->SetFXFilterModule(InterfaceRef<zumcore::classref::UnknownBase>(mModule));
        setup->SetParamIDAndRefcon(kArbID, this);
        // Taken last, so that handles made during the setup would not count against the test.
        mHandlesBefore = mLiveHandles();
    }

    void TearDown() override
    {
        // Must come before dlclose, because the counter function lives in the plug-in's library.
        EXPECT_EQ(mLiveHandles(), mHandlesBefore) << "every handle the plug-in made was disposed";
        mArbData.Reset();
        mModule.reset();
        if (mLibrary)
            ::dlclose(mLibrary);
        MF::ErrorReport::Get().SetSink(std::move(mPreviousErrorSink));
        std::error_code ignored;
        // The overload with an error code does not throw for file system errors, so a leftover
        // folder cannot fail a test.
        std::filesystem::remove_all(mRoot, ignored);
    }

    /// The flat form of a handle through the checked path; nothing when there is no value.
    std::optional<MF::BinaryData> FlattenChecked(Handle inHandle)
    {
        MF::BinaryData flat = Flat(99.0); // whatever was there goes
        // The returned bool tells a failure from an empty value, which the plain Flatten cannot
        // do: it leaves an empty block for both.
        if (!ML::FlattenArbitraryValue(mArbData, inHandle, flat))
        {
            EXPECT_EQ(flat.GetSize(), 0u);
            return std::nullopt;
        }
        return flat;
    }

    std::filesystem::path mRoot;
    std::shared_ptr<LevelModule> mModule;
    InterfaceRef<ML::PluginImpl> mPlugin;
    void* mLibrary = nullptr;
    int (*mLiveHandles)() = nullptr;
    int (*mCalls)(int) = nullptr;
    const KX_InData* (*mLastInData)() = nullptr;
    InterfaceRef<BE::IVideoFilterArbData> mArbData;
    int mHandlesBefore = 0;
    int mErrorReports = 0;
    MF::ErrorReport::Sink mPreviousErrorSink;
};

TEST_F(ArbitraryData, ValuesRoundTripThroughThePlugin)
{
    Handle half = mArbData->Unflatten(Flat(0.5));
    ASSERT_NE(half, nullptr);
    // A handle is a pointer to a pointer to the block, and the block starts with the bare double;
    // the tag exists only in the flat form.
    EXPECT_EQ(*static_cast<const double*>(*half), 0.5);
    MF::BinaryData flat;
    mArbData->Flatten(half, flat);
    EXPECT_EQ(flat, Flat(0.5));

    Handle copy = nullptr;
    mArbData->Copy(half, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, half);
    EXPECT_EQ(FlattenChecked(copy), Flat(0.5));
    mArbData->Dispose(copy);
    mArbData->Dispose(half);

    MF::BinaryData blended;
    // A quarter of the way from 1 to 3: 1 + (3 - 1) * 0.25 = 1.5.
    mArbData->Interpolate(Flat(1.0), Flat(3.0), 0.25, blended);
    EXPECT_EQ(blended, Flat(1.5));

    // The answers are 0 for equal, 1 when the first value is smaller and 2 when it is larger.
    EXPECT_EQ(mArbData->Compare(Flat(2.0), Flat(2.0)), 0u);
    EXPECT_EQ(mArbData->Compare(Flat(1.0), Flat(2.0)), 1u);
    EXPECT_EQ(mArbData->Compare(Flat(3.0), Flat(2.0)), 2u);
    EXPECT_EQ(mArbData->Compare(Flat(kUncomparable), Flat(2.0)), KX_ARB_COMPARE_UNANSWERED);
    // A block the plug-in cannot read gives no handle, and compares as unanswered.
    EXPECT_EQ(mArbData->Unflatten(MF::BinaryData("xy", 2)), nullptr);
    EXPECT_EQ(mArbData->Compare(MF::BinaryData(), Flat(2.0)), KX_ARB_COMPARE_UNANSWERED);
}

TEST_F(ArbitraryData, ThePluginWorksOnACopyOfTheModulesInData)
{
    EXPECT_EQ(mArbData->Compare(Flat(1.0), Flat(1.0)), 0u);
    // The comparison above is needed first: it makes the plug-in run and record the address of the
    // in-data it was given.
    EXPECT_NE(mLastInData(), nullptr);
    EXPECT_NE(mLastInData(), &mModule->mInData);
    EXPECT_EQ(mModule->mInData.quality, kModuleQuality) << "the plug-in's scribbles stay on its copy";
}

TEST_F(ArbitraryData, FailedFlattenOrBlendGivesNoValue)
{
    const struct
    {
        const char* mName;
        double mLevel;
        // How often the plug-in may be asked to flatten; 0 means that the size step already ended
        // the attempt.
        int mFlattenCalls;
    } cases[] = {
        {"the size fails", kFailsSize, 0},
        {"the size is impossible", kHugeSize, 0},
        {"flattening fails", kFailsFlatten, 1},
    };
    for (const auto& test : cases)
    {
        Handle handle = mArbData->Unflatten(Flat(test.mLevel));
        ASSERT_NE(handle, nullptr) << test.mName;
        // The counters keep running over the cases, so the difference is what counts.
        const int flattensBefore = mCalls(KX_ArbSelector_FLATTEN);
        EXPECT_EQ(FlattenChecked(handle), std::nullopt) << test.mName;
        EXPECT_EQ(mCalls(KX_ArbSelector_FLATTEN) - flattensBefore, test.mFlattenCalls) << test.mName;
        MF::BinaryData flat = Flat(99.0);
        mArbData->Flatten(handle, flat);
        EXPECT_EQ(flat.GetSize(), 0u) << test.mName;
        mArbData->Dispose(handle);
    }

    // A null handle is an empty value, not a failure, and asks the plug-in nothing.
    const int sizesBefore = mCalls(KX_ArbSelector_FLAT_SIZE);
    // The result holds an empty block and is not nullopt, which would mean failure.
    EXPECT_EQ(FlattenChecked(nullptr), MF::BinaryData());
    EXPECT_EQ(mCalls(KX_ArbSelector_FLAT_SIZE), sizesBefore);

    // The failed blend left a handle; it is disposed with the inputs, and nothing of it is kept.
    const int disposesBefore = mCalls(KX_ArbSelector_DISPOSE);
    MF::BinaryData blended = Flat(99.0);
    mArbData->Interpolate(Flat(kFailsBlend), Flat(1.0), 0.5, blended);
    EXPECT_EQ(blended.GetSize(), 0u);
    // Two input handles and the one left by the blend make three.
    EXPECT_EQ(mCalls(KX_ArbSelector_DISPOSE) - disposesBefore, 3);
}

TEST_F(ArbitraryData, AFailedFlattenWritesNoKeyframe)
{
    FXParameterTests::ProjectEffect effect({BE::ParamSpec::Of(u"Level", MF::BinaryData()).WithArbData(mArbData)});
    effect.Animate(0, Flat(1.0), Flat(2.0));
    KX_ParamDef definition = FXParameterTests::Definition(KX_Param_ARBITRARY_DATA, "Level");
    definition.u.arbitrary.arb_id = kArbID;
    ML::FXParameter param(definition, mArbData);

    // All four levels are written at 4 s, with the good one last, so the value found there at the
    // end can only come from 5.0.
    for (double level : {kFailsFlatten, kHugeSize, kFailsSize, 5.0})
    {
        KX_ParamDef record = param.GetParamDef();
        // The record owns this new handle until ReleaseParamDefContents at the end of the pass;
        // without that call TearDown would find it still alive.
        record.u.arbitrary.value_handle = mArbData->Unflatten(Flat(level));
        auto actions = BE::CreateCompoundAction();
        param.ParamDefToHostValue(FXParameterTests::Seconds(4), effect.mParams[0], &record, 100, 100, true, actions);
        EXPECT_EQ(actions->IsEmpty(), level != 5.0) << level;
        // The compound action is run even when it is empty, to show that a failed flatten leaves
        // the project as it was.
        BE::ExecuteActionWithoutUndo(effect.Executor(), InterfaceRef<BE::IAction>(actions), true);
        param.ReleaseParamDefContents(&record);
    }
    EXPECT_EQ(effect.ValueAt<MF::BinaryData>(0, FXParameterTests::Seconds(0)), Flat(1.0));
    EXPECT_EQ(effect.ValueAt<MF::BinaryData>(0, FXParameterTests::Seconds(4)), Flat(5.0));
    // Between the keys the project blends through the plug-in.
    EXPECT_EQ(effect.ValueAt<MF::BinaryData>(0, FXParameterTests::Seconds(2)), Flat(3.0));
}

TEST_F(ArbitraryData, WithoutItsModuleTheDataIsInert)
{
    Handle handle = mArbData->Unflatten(Flat(1.0));
    // The fixture held the last owning reference. The arbitrary data does not keep its module
    // alive, so from here on it has nothing to call.
    mModule.reset();
    const int handles = mLiveHandles();
    EXPECT_EQ(mArbData->Unflatten(Flat(1.0)), nullptr);
    EXPECT_EQ(mArbData->Compare(Flat(1.0), Flat(1.0)), KX_ARB_COMPARE_UNANSWERED);
    MF::BinaryData flat = Flat(99.0);
    mArbData->Flatten(handle, flat);
    EXPECT_EQ(flat.GetSize(), 0u);
    EXPECT_EQ(mLiveHandles(), handles);
    // Released here by hand: the plug-in cannot be asked any more, and still counts it.
    std::free(*handle);
    // The plug-in allocates the block and the pointer to it separately; the block goes first,
    // since its address is read from the pointer.
    std::free(handle);
    // The plug-in's count still includes the handle freed by hand, so the baseline is moved up for
    // the check in TearDown.
    mHandlesBefore = handles;
}

TEST_F(ArbitraryData, NoPluginCodeRunsWhileTheApplicationTerminates)
{
    Handle handle = mArbData->Unflatten(Flat(1.0));
    // The flag is global to the process, so it is cleared again before anything is checked or
    // released.
    zumcore::appstatemanager::SetWillTerminate(true);
    Handle copy = nullptr;
    mArbData->Copy(handle, &copy);
    // This call does nothing while the flag is set, so the handle stays valid and the Dispose at
    // the end of the test is the one that releases it.
    mArbData->Dispose(handle);
    zumcore::appstatemanager::SetWillTerminate(false);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(mCalls(KX_ArbSelector_COPY), 0);
    EXPECT_EQ(mCalls(KX_ArbSelector_DISPOSE), 0);
    mArbData->Dispose(handle);
}

TEST_F(ArbitraryData, AnEmptyModuleBreaksTheContract)
{
    InterfaceRef<ML::IFXVideoFilterArbitraryDataPrivate> setup(mArbData);
    EXPECT_THROW(setup->SetFXFilterModule({}), zumcore::config::InputContractException);
    // Asking again for the private interface must give the same object as before the refused call.
    EXPECT_EQ(InterfaceRef<ML::IFXVideoFilterArbitraryDataPrivate>(mArbData).Get(), setup.Get());
    EXPECT_TRUE(InterfaceRef<BE::IVideoFilterArbData>(mArbData->GetSharedFromThis()));
}

} // namespace

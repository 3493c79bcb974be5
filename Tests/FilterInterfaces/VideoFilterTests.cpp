/*
 * Drives a hand-written filter object through the filter and transition interfaces and checks what
 * a caller gets back. The object keeps three pieces of state, a parameter vector, private bytes
 * and a dirty flag, and its other overrides answer with fixed or index-based values. One test
 * moves between references to its interfaces and makes a clone, one calls methods that the object
 * leaves to the interface's own bodies, and the last compares interface identifiers with fixed
 * text. Each test builds its own objects, so the tests can run in any order.
 */
#include "Platform/Project/VideoFilter.h"
#include "Platform/Project/VideoTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace zumcore;
using classref::InterfaceRef;

namespace {

// A filter with two parameters that keeps every default the interface offers, and also serves as a
// transition, as an effect plug-in used between two clips does.
class FakeFilter : public BE::IVideoFilter, public BE::ITransition
{
public:
    // Valid parameter indices are 0 and 1; index 2 is the first one out of range.
    static constexpr uint32_t kNumParams = 2;
    static constexpr int32_t kNoValueKind = -1;
    static constexpr int32_t kFloatValueKind = 9;
    // Positive rather than zero, so the dialog check shows that success depends on the sign of the
    // code and not on its being zero.
    static constexpr int32_t kDialogSucceeded = 0x20070000;

    void* QueryInterface(const utility::Guid& inIID) override
    {
        // The object answers for the interfaces named in this list. IVideoTransition is not among
        // them, and the first test relies on a reference to it coming back empty, so adding it
        // here would break that check.
        return classref::AnswerInterfaces<BE::IVideoFilter, BE::ITransition>(this, inIID);
    }

    // Identity.
    utility::ImmutableString GetMatchName() override { return utility::ImmutableString("FX.Test Fake"); }
    utility::WideString GetDisplayName() override { return u"Fake"; }
    utility::ImmutableString GetCategory() override { return utility::ImmutableString("Tests"); }
    int32_t GetFilterInstanceID() override { return 7; }
    int32_t GetType() override { return BE::kVideoFilterType_EffectPlugin; }
    int32_t SetupReferences(int32_t, int32_t, InterfaceRef<classref::UnknownBase>,
                            InterfaceRef<classref::UnknownBase>) override
    {
        return 0;
    }

    // Dialog and render.
    int32_t ShowSetupDialog(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                            InterfaceRef<MF::IVideoFrame>, InterfaceRef<BE::ITrackItem>, int64_t,
                            InterfaceRef<BE::IAction>&) override
    {
        return kDialogSucceeded;
    }
    int32_t RenderFilter(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                         const zummediatypes::FrameRate&, int64_t, int64_t, InterfaceRef<MF::IVideoFrame>,
                         InterfaceRef<MF::IVideoFrame>, InterfaceRef<classref::UnknownBase>,
                         InterfaceRef<classref::UnknownBase>, const BE::FilterRenderParameters&,
                         const BE::ComponentParamVector&, InterfaceRef<MF::IVideoFrame>&) override
    {
        return 0;
    }
    bool IsIdentity(const zummediatypes::TickTime&, const BE::ComponentParamVector&) override { return false; }
    bool PreservesFullyOpaquePixels(const BE::ComponentParamVector&) override { return false; }
    bool SupportsBackgroundTransferMode(zummediatypes::PixelFormat) override { return false; }

    // Facts.
    bool IsNonParamVary() override { return false; }
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool GetDefaultSpecsFlag() override { return false; }
    bool IsZatimEffect() override { return false; }

    // Parameters.
    uint32_t GetNumParams() override { return kNumParams; }
    void GetParamKinds(std::vector<uint32_t>&) override {}
    int32_t GetParamValueKind(uint32_t inIndex) override
    {
        // The index is unsigned, so one comparison covers the whole range: index 1 gives 9, index
        // 2 gives -1.
        return inIndex < kNumParams ? kFloatValueKind : kNoValueKind;
    }
    void GetParamValidRange(uint32_t, MF::ParamValueBase&, MF::ParamValueBase&) override {}
    void GetParamSliderRange(uint32_t, MF::ParamValueBase&, MF::ParamValueBase&) override {}
    void GetParamDefaultValue(uint32_t, MF::ParamValueBase&) override {}
    bool IsParamValueDefault(uint32_t, boost::shared_ptr<MF::KeyframeBase>) override { return false; }
    void ApplyParamValueAsDefault(uint32_t) override {}
    utility::WideString GetParamDescription(uint32_t) override { return {}; }
    utility::WideString GetParamControlLabel(uint32_t) override { return {}; }
    int32_t GetParamControlType(uint32_t) override { return 0; }
    int32_t GetParamUnits(uint32_t) override { return 0; }
    bool GetParamDisplayOption(uint32_t) override { return false; }
    int32_t GetParamPrecision(uint32_t) override { return 1; }
    bool ParamUsesExponent(uint32_t) override { return false; }
    float GetParamExponent(uint32_t) override { return 1.0f; }
    bool GetParamTimecodeDisplay(uint32_t, zummediatypes::TimeDisplay&, zummediatypes::TickTime&) override
    {
        return false;
    }
    bool GetParamTimecodeOption(uint32_t) override { return false; }
    bool CanParamVaryOverTime(uint32_t) override { return true; }
    int32_t GetParamDisplayStyle(uint32_t) override { return 1; }
    bool ParamCannotInterpolate(uint32_t) override { return false; }
    int32_t GetParamID(uint32_t inIndex) override { return static_cast<int32_t>(inIndex); }
    void SetParameterVector(const BE::ComponentParamVector& inParams) override { mParams = inParams; }
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override
    {
        // Appends to the caller's list, so formats already in it stay in front.
        ioFormats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
    }
    InterfaceRef<BE::IVideoFilterArbData> GetArbitraryData(uint32_t) override { return {}; }

    // Setup state.
    bool IsClean() override { return !mDirty; }
    void ClearDirty() override { mDirty = false; }
    void MarkDirty() override { mDirty = true; }
    bool HasSetupDialog() override { return true; }
    bool IsEffectPlugin() override { return true; }

    // Instances and owners.
    InterfaceRef<BE::IVideoFilter> Clone() override { return classref::MakeShared<FakeFilter>(); }
    InterfaceRef<BE::ISequence> GetSequence() override { return {}; }
    void SetSequence(InterfaceRef<BE::ISequence>) override {}
    InterfaceRef<BE::ITrackItem> GetTrackItem() override { return {}; }
    void SetTrackItem(InterfaceRef<BE::ITrackItem>) override {}
    InterfaceRef<BE::IMasterClip> GetMasterClip() override { return {}; }
    void SetMasterClip(InterfaceRef<BE::IMasterClip>) override {}
    // Before the first SetPrivateInstanceData this hands out a default-constructed BinaryData and
    // still returns 0, which counts as success.
    int32_t GetPrivateInstanceData(MF::BinaryData& outData) override
    {
        outData = mPrivateData;
        return 0;
    }
    int32_t SetPrivateInstanceData(const MF::BinaryData& inData) override
    {
        mPrivateData = inData;
        return 0;
    }
    bool DoNotCloneSequenceDataForRender() override { return false; }
    bool IsOutsideRenderExclusions() override { return true; }

    // The transition's identity answers as the filter's.
    utility::Guid GetMediaType() override { return {}; }
    // Makes a fresh object just as Clone does, but hands it out through the transition base. Both
    // bases belong to one class, so the caller can ask the result for its filter interface again.
    InterfaceRef<BE::ITransition> CloneTransition() override
    {
        return InterfaceRef<BE::ITransition>(classref::MakeShared<FakeFilter>());
    }

    BE::ComponentParamVector mParams;
    MF::BinaryData mPrivateData;
    bool mDirty = false;
};

} // namespace

TEST(VideoFilter, ReachedThroughReferencesToTheObject)
{
    // Held as the common base first, so that the next line has to ask the object for its filter
    // interface instead of using a conversion the compiler already knows.
    InterfaceRef<classref::UnknownBase> object(classref::MakeShared<FakeFilter>());
    InterfaceRef<BE::IVideoFilter> filter(object);
    // An assertion that ends the test, because the lines below call through this reference.
    ASSERT_FALSE(filter.IsEmpty());

    EXPECT_EQ(filter->GetMatchName(), utility::ImmutableString("FX.Test Fake"));
    // The two sides of the range limit: with two parameters, index 1 is the last to have a value
    // kind and index 2 the first without one.
    EXPECT_EQ(filter->GetParamValueKind(FakeFilter::kNumParams - 1), FakeFilter::kFloatValueKind);
    EXPECT_EQ(filter->GetParamValueKind(FakeFilter::kNumParams), FakeFilter::kNoValueKind);

    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(BE::IsFilterSuccess(filter->SetPrivateInstanceData(MF::BinaryData(bytes, sizeof(bytes)))));
    MF::BinaryData stored;
    EXPECT_TRUE(BE::IsFilterSuccess(filter->GetPrivateInstanceData(stored)));
    // Compares by content with a second BinaryData built from the same three bytes, so the check
    // does not depend on how the filter holds its copy.
    EXPECT_EQ(stored, MF::BinaryData(bytes, sizeof(bytes)));

    InterfaceRef<BE::IAction> action;
    // Empty references and default times are enough here, since the fake ignores its arguments and
    // leaves the action reference untouched.
    const int32_t result = filter->ShowSetupDialog({}, {}, {}, {}, 0, action);
    EXPECT_TRUE(BE::IsFilterSuccess(result)) << "a positive code is success";
    EXPECT_FALSE(BE::IsFilterSuccess(-1));

    // The same object answers as a transition, and the clone is a filter of its own.
    InterfaceRef<BE::ITransition> transition(filter);
    ASSERT_FALSE(transition.IsEmpty());
    // Two bases of one object generally lie at different addresses, so identity is checked through
    // GetObject and not by comparing interface pointers.
    EXPECT_EQ(transition.GetObject(), filter.GetObject());
    InterfaceRef<BE::IVideoFilter> clone(transition->CloneTransition());
    ASSERT_FALSE(clone.IsEmpty());
    EXPECT_NE(clone.GetObject(), filter.GetObject());
    EXPECT_TRUE(InterfaceRef<BE::IVideoTransition>(filter).IsEmpty()) << "not claimed by the fake";
}

// FakeFilter does not override the layer, animation, dependency, label and transition-start
// methods called here, so these calls run the bodies that the interface itself supplies.
TEST(VideoFilter, DefaultsTouchNoState)
{
    InterfaceRef<BE::IVideoFilter> filter(classref::MakeShared<FakeFilter>());

    // Values other than zero, so that the getters returning 0 below prove that nothing was stored.
    filter->SetGraphicsLayerIndex(5);
    filter->SetGraphicAnimationValue(9);
    EXPECT_EQ(filter->GetGraphicsLayerIndex(), 0u);
    EXPECT_EQ(filter->GetGraphicAnimationValue(), 0u);
    EXPECT_FALSE(filter->IsSourceSettingsEffect());
    EXPECT_TRUE(filter->GetStagedCompoundAction().IsEmpty());

    // Starts with one entry, so the comparison would notice the default body clearing the list as
    // well as adding to it. The label set below is filled beforehand for the same reason.
    std::vector<uint32_t> dependencies{4};
    EXPECT_FALSE(filter->EffectDependsOnClipName(dependencies));
    EXPECT_EQ(dependencies, std::vector<uint32_t>{4});
    BE::StreamLabelSet labels{utility::ImmutableString("left")};
    filter->GetStreamLabels(labels);
    EXPECT_EQ(labels.size(), 1u);

    filter->SetTransitionStart(zummediatypes::TickTime(1));
    filter->SetDefaultValueFlag(true);
    // Checked right after the two setters, neither of which may mark the filter dirty. MarkDirty
    // then shows that the flag does react, so the clean answer is not just a constant.
    EXPECT_TRUE(filter->IsClean());
    filter->MarkDirty();
    EXPECT_FALSE(filter->IsClean());
}

TEST(VideoFilter, IdentifiersAreThePlatforms)
{
    // QueryInterface is given identifiers of this kind to choose an interface, so a changed value
    // would stop matching callers built with the old one. The text form is pinned too: lower-case
    // hexadecimal groups with dashes, in braces.
    const std::tuple<const utility::Guid&, std::string> identifiers[] = {
        {classref::InterfaceID<BE::IVideoFilter>(), "{48734cce-aa40-45bc-ab02-fd03f515a743}"},
        {classref::InterfaceID<BE::ITransition>(), "{30293dcd-3863-42ee-af7e-0f581d64fb16}"},
        {classref::InterfaceID<BE::IVideoTransition>(), "{d016f6d4-46f3-45ef-8cf5-58b4fc592bf9}"},
        {classref::InterfaceID<BE::IFXVideoTransition>(), "{6178bd90-ebf4-4b3a-912d-951478ded28c}"},
        {classref::InterfaceID<BE::IVideoSourcePrefsDataManipulator>(), "{cd4dacbd-79d5-4c3d-9603-d0662d6f5dbb}"},
    };
    for (const auto& [id, text] : identifiers)
        EXPECT_EQ(id.ToString(), text);
}

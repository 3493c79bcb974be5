/*
 * Builds and copies the in-data record that a plug-in receives, and fills the parts that need no
 * render state. Construction zeroes the record and the utility block, then installs the callbacks,
 * so a slot that nothing fills stays null. The record holds a pointer into its own object, which
 * is why copying is written by hand. The setters write straight into the record, so a plug-in sees
 * their values at its next call.
 */
#include "Src/FXSupport/FXInData.h"

#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <cstring>

namespace ML {

// Plug-ins read both structures by field offset, so a changed field or packing that alters the
// size stops the build here.
static_assert(sizeof(KX_InData) == 408);
static_assert(sizeof(KX_UtilCallbacks) == 552);

FXInData::FXInData()
{
    // Clearing must come before InitCallbacks, which writes into both blocks.
    std::memset(&mRecord, 0, sizeof(mRecord));
    std::memset(&mUtilCallbacks, 0, sizeof(mUtilCallbacks));
    mRecord.word_216 = KX_IN_DATA_WORD_216;
    mRecord.word_220 = 0;
    InitCallbacks();
}

FXInData::FXInData(const FXInData& inOther)
    : mTimeUnit(inOther.mTimeUnit), mFrameStepInUnits(inOther.mFrameStepInUnits),
      mSourceFrameDuration(inOther.mSourceFrameDuration), mFieldType(inOther.mFieldType),
      mSequenceDataFlat(inOther.mSequenceDataFlat), mHighQualitySampling(inOther.mHighQualitySampling)
{
    std::memcpy(&mRecord, &inOther.mRecord, sizeof(mRecord));
    std::memcpy(&mUtilCallbacks, &inOther.mUtilCallbacks, sizeof(mUtilCallbacks));
    // The memcpy above brought over the source's pointer, so this has to follow it.
    mRecord.utils = &mUtilCallbacks;
}

FXInData& FXInData::operator=(const FXInData& inOther)
{
    // memcpy must not be given overlapping ranges, which self-assignment would do.
    if (this == &inOther)
        return *this;
    std::memcpy(&mRecord, &inOther.mRecord, sizeof(mRecord));
    std::memcpy(&mUtilCallbacks, &inOther.mUtilCallbacks, sizeof(mUtilCallbacks));
    mTimeUnit = inOther.mTimeUnit;
    mFrameStepInUnits = inOther.mFrameStepInUnits;
    mSourceFrameDuration = inOther.mSourceFrameDuration;
    mFieldType = inOther.mFieldType;
    mSequenceDataFlat = inOther.mSequenceDataFlat;
    mHighQualitySampling = inOther.mHighQualitySampling;
    // The copy's plug-in must call through the copy's own block, which outlives the source.
    mRecord.utils = &mUtilCallbacks;
    return *this;
}

FXInData::~FXInData() = default;

void FXInData::InitCallbacks()
{
    StampVersion();
    InstallInteractCallbacks();
    InstallUtilCallbacks(mUtilCallbacks);
    mRecord.utils = &mUtilCallbacks;
    mRecord.basic_suite = LindellSupport::SDKCallback_GetLDBasicSuite();
    mRecord.quality = KX_Quality_DRAFT;
}

// The entries are static functions that find their effect through the reference argument, not
// through this object, so a bytewise copy of the table works unchanged in another FXInData.
void FXInData::InstallInteractCallbacks()
{
    KX_InteractCallbacks& block = mRecord.interact;
    block.checkout_param = CBCheckoutParam;
    block.checkin_param = CBCheckinParam;
    block.add_param = CBAddParam;
    block.abort = CBAbort;
    block.progress = CBProgress;
    block.register_ui = CBRegisterUI;
    block.checkout_layer_audio = CBCheckoutLayerAudio;
    block.checkin_layer_audio = CBCheckinLayerAudio;
    block.get_audio_data = CBGetAudioData;
    block.str_register = STR_ZRegisterLStrCacheCB;
    block.str_lookup = STR_ZLookupLStrCacheCB;
    block.str_unregister = STR_ZUnregisterLStrCacheCB;
    block.str_get_length = STR_ZGetLengthLStrCacheCB;
}

void FXInData::StampVersion(KX_InData& ioRecord)
{
    ioRecord.version = KX_IN_DATA_VERSION;
    ioRecord.reserved_200 = 0;
    ioRecord.app_code = KX_IN_DATA_APP_CODE;
}

namespace {

// A coordinate as plug-ins of this API keep it: the low 16 bits, sign-extended.
int32_t As16Bit(int32_t inValue)
{
    // For example, 40000 is 0x9C40 and becomes -25536, while -5 stays -5.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(inValue) & 0xFFFFu));
}

} // namespace

void FXInData::SetExtentHint(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    const int32_t x = As16Bit(inX);
    const int32_t y = As16Bit(inY);
    mRecord.extent_hint.left = x;
    mRecord.extent_hint.top = y;
    // Both operands already fit 16 bits, so the 32-bit sum cannot overflow; only the edge wraps.
    // With x 30000 and width 10000 the right edge is stored as -25536.
    mRecord.extent_hint.right = As16Bit(x + As16Bit(inWidth));
    mRecord.extent_hint.bottom = As16Bit(y + As16Bit(inHeight));
}

// Sizes are recomputed from the stored edges, so they match what SetExtentHint was given only if
// the inputs and edges fit 16 bits.
void FXInData::GetExtentHint(int32_t& outX, int32_t& outY, int32_t& outWidth, int32_t& outHeight) const
{
    const KX_Rect& hint = mRecord.extent_hint;
    outX = hint.left;
    outY = hint.top;
    outWidth = hint.right - hint.left;
    outHeight = hint.bottom - hint.top;
}

void FXInData::SetOutputOrigin(int32_t inX, int32_t inY)
{
    mRecord.output_origin_x = inX;
    mRecord.output_origin_y = inY;
}

void FXInData::SetPreEffectSourceOrigin(int32_t inX, int32_t inY)
{
    mRecord.pre_effect_source_origin_x = inX;
    mRecord.pre_effect_source_origin_y = inY;
}

int32_t FXInData::GetRenderQuality() const
{
    // Any value other than draft counts as high.
    return mRecord.quality != KX_Quality_DRAFT ? kRenderQuality_High : kRenderQuality_Draft;
}

void FXInData::SetEffectRef(FXEffectReference* inEffectRef)
{
    // Null clears the reference but leaves global_data as it was, as does a reference without a
    // module.
    mRecord.effect_ref = inEffectRef ? inEffectRef->AsProgressInfo() : nullptr;
    if (!inEffectRef)
        return;
    if (FXEffectModuleRef module = inEffectRef->GetModule())
        mRecord.global_data = module->GetGlobalDataHandle();
}

} // namespace ML

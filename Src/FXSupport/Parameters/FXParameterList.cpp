/*
 * Keeps a plug-in's parameters in a vector indexed by entry and translates between plug-in records
 * and host parameters. Set-up fills the list through AddInputLayer and AddParam. After that, each
 * call goes FillInParamValues, then UpdateParamValues for what the plug-in changed, then
 * ReleaseParamDefs. The vector's size and mNumParams stay equal, so loops bounded by the count may
 * index the vector directly. An entry can still be a null pointer when an index was skipped, which
 * is why lookups test the pointer as well as the range.
 */
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include "Platform/Base/Allocator.h"
#include "Platform/Project/Action.h"

#include <boost/make_shared.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <cstring>

namespace ML {

namespace {

constexpr char kInputLayerName[] = "Input Layer";
// Equals -1, which no stored index can match, so ApplyLayerDefaults never takes its transition
// branch for it.
constexpr int32_t kNoTransitionInput = static_cast<int32_t>(0xFFFFFFFFu);
/// Answer of the per-index queries for an index outside the list.
constexpr int32_t kNoControlKind = 17;
constexpr uint32_t kNoGroupType = 17;

/// Lends a definition with ID 0 the index it is stored under, for as long as it is being stored: the stored copy
/// keeps the index, the plug-in's record gets its 0 back.
class LentParamID
{
public:
    LentParamID(KX_ParamDef& ioDefinition, int32_t inIndex) : mDefinition(ioDefinition), mLent(ioDefinition.id == 0)
    {
        if (mLent)
            mDefinition.id = inIndex;
    }
    // Runs on exceptions too, so the plug-in's record gets its 0 back even when building the
    // parameter throws.
    ~LentParamID()
    {
        if (mLent)
            mDefinition.id = 0;
    }
    LentParamID(const LentParamID&) = delete;
    LentParamID& operator=(const LentParamID&) = delete;

private:
    KX_ParamDef& mDefinition;
    // Decided before the ID is overwritten; afterwards a lent ID looks the same as one the plug-in
    // chose.
    const bool mLent;
};

/// Settles a layer's default in the plug-in's own record: the transition input is hidden and fixed; otherwise
/// the plug-in's numbering (0 none, -1 own layer, n the n-th layer) becomes layer values.
void ApplyLayerDefaults(KX_ParamDef& ioDefinition, int32_t inIndex, int32_t inTransitionInputIndex)
{
    KX_LayerDef& layer = ioDefinition.u.layer;
    // Compared unsigned against the layer constants. A default of 3 settles to 2, the zero-based
    // third layer; 0 depends on the hint; the value equal to kFXLayer_None means own layer here,
    // so it is tested before the subtraction.
    const auto value = static_cast<uint32_t>(layer.default_value);
    uint32_t settled = 0;
    if (inIndex == inTransitionInputIndex)
    {
        settled = kFXLayer_TransitionInput;
        ioDefinition.ui_flags |= KX_ParamUIFlag_INVISIBLE;
    }
    else if (value == 0)
    {
        // A hint beyond 32 bits is a broken record: the cast refuses it.
        const auto hint = static_cast<uint32_t>(boost::numeric_cast<int32_t>(layer.layer_hint));
        settled = hint == KX_LAYER_HINT_OWN_LAYER ? kFXLayer_Own : kFXLayer_None;
    }
    else if (value == kFXLayer_None)
        settled = kFXLayer_Own;
    else
        settled = value - 1;
    layer.default_value = static_cast<int32_t>(settled);
}

} // namespace

// Empty entries are copied as empty, so every index means the same in the copy. The atomic cannot
// be copied and is loaded explicitly; relaxed order is enough because the number guards no other
// data.
FXParameterList::FXParameterList(const FXParameterList& inOther)
    : mNumParams(inOther.mNumParams), mHasUnrecognizedType(inOther.mHasUnrecognizedType),
      mAccumulatedFlags(inOther.mAccumulatedFlags),
      mSelectedPointParam(inOther.mSelectedPointParam.load(std::memory_order_relaxed))
{
    mParams.reserve(inOther.mParams.size());
    for (const ParamPtr& param : inOther.mParams)
        mParams.push_back(
            param ? boost::allocate_shared<FXParameter>(zumcore::allocator::STLAllocator<FXParameter>(), *param)
                  : ParamPtr());
}

FXParameterList::~FXParameterList() = default;

// Must run on an empty list: it appends, and only then is the index 0.
void FXParameterList::AddInputLayer()
{
    KX_ParamDef definition{};
    definition.param_type = KX_Param_LAYER;
    // The size of the array includes the terminating null, so the name is copied complete.
    std::memcpy(definition.name, kInputLayerName, sizeof(kInputLayerName));
    // Never the transition input, whatever index the module registered.
    static_cast<void>(AddParam(kAppendIndex, &definition, {}, kNoTransitionInput));
}

KX_Err FXParameterList::AddParam(int32_t inIndex, KX_ParamDef* ioDefinition, FXParameter::ArbDataRef inArbData,
                                 int32_t inTransitionInputIndex)
{
    ZUM_CONTRACT(ioDefinition != nullptr);
    // Entry 0 is the input layer, which only the host adds.
    if (inIndex < kAppendIndex || inIndex == 0 || inIndex > kMaxParamIndex)
        return KX_Err_INDEX_OUT_OF_RANGE;
    // Appending to a list of 4 entries gives index 4. The limit is tested again below because a
    // full list would append at kMaxParamIndex + 1.
    const int32_t index = inIndex == kAppendIndex ? mNumParams : inIndex;
    if (index > kMaxParamIndex)
        return KX_Err_INDEX_OUT_OF_RANGE;

    // The parameter is built before the list is touched, so an exception from the layer hint or
    // the allocation leaves the list as it was.
    ParamPtr param;
    {
        // The inner scope ends only after the parameter has been constructed from the record;
        // ending it earlier would store the ID as 0.
        LentParamID lentID(*ioDefinition, index);
        if (ioDefinition->param_type == KX_Param_LAYER)
            ApplyLayerDefaults(*ioDefinition, index, inTransitionInputIndex);
        param = boost::allocate_shared<FXParameter>(zumcore::allocator::STLAllocator<FXParameter>(), *ioDefinition,
                                                    std::move(inArbData));
    }
    // With 3 entries, adding at 5 resizes to 6 and leaves entries 3 and 4 null until they are
    // added, which HasMissingParams reports.
    if (static_cast<size_t>(index) >= mParams.size())
        mParams.resize(static_cast<size_t>(index) + 1);
    // Flags and type are read before the pointer is moved into the list. They only accumulate:
    // replacing an entry does not take back what the former one contributed.
    mAccumulatedFlags |= param->GetHostFlags();
    if (param->HasUnsupportedType())
        mHasUnrecognizedType = true;
    mParams[static_cast<size_t>(index)] = std::move(param);
    // Filling a skipped or existing lower index must not shrink the count.
    mNumParams = std::max(mNumParams, index + 1);
    return 0;
}

void FXParameterList::Clear()
{
    // Vector and count are reset together. The selected point entry stays, and DragPointParam
    // checks it against the count before using it.
    mParams.clear();
    mNumParams = 0;
}

bool FXParameterList::HasMissingParams() const
{
    return std::any_of(mParams.begin(), mParams.end(), [](const ParamPtr& inParam) { return !inParam; });
}

KX_Err FXParameterList::SetGroupParamType(int32_t inIndex, uint32_t inGroupType)
{
    // The index counts from 1: n designates entry n - 1, so -1 stands for the entry added last.
    const int32_t index = inIndex == kAppendIndex ? mNumParams : inIndex;
    // With 4 entries, -1 becomes 4 and designates entry 3. An explicit 0 would designate entry -1
    // and is refused.
    if (index < 1 || index > mNumParams)
        return KX_Err_BAD_ARGUMENT;
    FXParameter* param = mParams[static_cast<size_t>(index - 1)].get();
    if (!param || param->GetParamType() != KX_Param_GROUP_START)
        return KX_Err_BAD_ARGUMENT;
    param->SetGroupParamType(inGroupType);
    return 0;
}

// The caller passes its own name and line so that the report points there. An empty list expects
// -1 parameters, so no span satisfies it.
void FXParameterList::CheckComponentParams(ComponentParams inParams, const char* inFunction, int inLine) const
{
    if (static_cast<int32_t>(inParams.size()) != mNumParams - 1)
        zumcore::debug::FailContract("(std::int32_t)inParamVector.size() == (mNumParams - 1)", inFunction,
                                     "FXParameterList", inLine);
}

void FXParameterList::FillInParamValues(const zummediatypes::TickTime& inTime, ComponentParams inParams,
                                        const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer,
                                        KX_ParamDef** outRecords)
{
    CheckComponentParams(inParams, "ML::FXParameterList::FillInParamValues", 398);
    ZUM_CONTRACT(outRecords != nullptr);
    const auto count = static_cast<size_t>(mNumParams);
    // The array needs one slot more than there are entries. Clearing it before the first checkout
    // lets the handler below release a half-filled array.
    std::fill(outRecords, outRecords + count + 1, nullptr);
    try
    {
        for (size_t entry = 0; entry < count; ++entry)
        {
            FXParameter* param = mParams[entry].get();
            if (!param)
                continue;
            const bool isLayer = param->GetParamType() == KX_Param_LAYER;
            // Layers are filled without their component parameter: their picture does not depend on its value.
            const BE::Ref<BE::IComponentParam> noParam;
            // Entry i uses component i - 1; testing for entry 0 first keeps the index from
            // wrapping.
            const BE::Ref<BE::IComponentParam>& component = entry == 0 || isLayer ? noParam : inParams[entry - 1];
            KX_ParamDef* record = param->CheckoutParamDef(inTime, component, inLayerRect, inLayer);
            // Stored before the layer value is read, so that a throw from GetValue still finds the
            // record and releases it.
            outRecords[entry] = record;
            if (record && isLayer && entry >= 1)
            {
                // The plug-in finds here which layer the parameter refers to, and hands it back so.
                MF::Keyframe<uint32_t> layer;
                inParams[entry - 1]->GetValue(inTime, 0, layer);
                record->u.layer.layer_value = layer.GetValue();
            }
        }
    }
    catch (...)
    {
        ReleaseParamDefs(outRecords);
        throw;
    }
}

void FXParameterList::UpdateParamValues(const zummediatypes::TickTime& inTime, ComponentParams inParams,
                                        uint32_t inWidth, uint32_t inHeight, KX_ParamDef* const* inRecords,
                                        FXParamEditSink& ioPending)
{
    CheckComponentParams(inParams, "ML::FXParameterList::UpdateParamValues", 459);
    ZUM_CONTRACT(inRecords != nullptr);
    // The input layer has no host parameter and is never written.
    for (int32_t entry = 1; entry < mNumParams; ++entry)
    {
        KX_ParamDef* record = inRecords[entry];
        FXParameter* param = mParams[static_cast<size_t>(entry)].get();
        // The change flags are read from the record's id field, so in a record handed back it is
        // not a plain ID.
        if (!record || !param || !(record->id & KX_ParamChange_VALUE))
            continue;
        BE::Ref<BE::ICompoundAction> actions = BE::CreateCompoundAction();
        param->ParamDefToHostValue(inTime, inParams[static_cast<size_t>(entry - 1)], record, inWidth, inHeight, false,
                                   actions);
        // The sink counts host parameters: an edit of entry 3 is appended under 2.
        ioPending.AppendAction(static_cast<uint32_t>(entry - 1), BE::Ref<BE::IAction>(actions));
    }
}

void FXParameterList::ReleaseParamDefs(KX_ParamDef** ioRecords) noexcept
{
    if (!ioRecords)
        return;
    // Walks the current count, so the list must not be cleared or resized between filling and
    // releasing.
    for (int32_t entry = 0; entry < mNumParams; ++entry)
    {
        KX_ParamDef*& record = ioRecords[entry];
        if (FXParameter* param = mParams[static_cast<size_t>(entry)].get(); param && record)
            param->ReleaseParamDef(record);
        // Nulling each slot makes a second release of the same array do nothing.
        record = nullptr;
    }
}

void FXParameterList::CheckinParamDef(KX_ParamDef* ioRecord) noexcept
{
    if (!ioRecord)
        return;
    for (const ParamPtr& param : mParams)
    {
        if (param && param->MatchesParamDef(*ioRecord))
        {
            // Frees the contents but not the record itself, unlike ReleaseParamDefs, and stops at
            // the first match so that they are released once.
            param->ReleaseParamDefContents(ioRecord);
            return;
        }
    }
}

FXParameterList::ParamPtr FXParameterList::GetParameter(int32_t inHostIndex) const
{
    // Widened before adding, since the largest 32-bit index plus 1 would overflow.
    const int64_t entry = int64_t{inHostIndex} + 1;
    if (entry < 0 || entry >= mNumParams)
        return {};
    return mParams[static_cast<size_t>(entry)];
}

FXParameter* FXParameterList::FindHostParam(int32_t inHostIndex) const
{
    const int64_t entry = int64_t{inHostIndex} + 1;
    // Unlike GetParameter, refuses the input layer: with 3 entries only host indexes 0 and 1 are
    // answered. The result is a bare pointer, valid only while the list holds the entry.
    if (entry < 1 || entry >= mNumParams)
        return nullptr;
    return mParams[static_cast<size_t>(entry)].get();
}

int32_t FXParameterList::GetParamControlKind(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    return param ? param->GetParamControlKind() : kNoControlKind;
}

uint32_t FXParameterList::GetGroupParamType(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    return param ? param->GetGroupParamType() : kNoGroupType;
}

int32_t FXParameterList::GetParamID(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    // AddParam replaces an ID of 0 by the index, so it stores no 0 for an entry above 0.
    return param ? param->GetParamID() : 0;
}

bool FXParameterList::IsParamEnabled(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    return param && param->IsEnabled();
}

bool FXParameterList::IsParamVisible(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    return param && param->IsVisible();
}

bool FXParameterList::IsParamCollapsed(int32_t inHostIndex) const
{
    const FXParameter* param = FindHostParam(inHostIndex);
    return param && param->IsCollapsed();
}

void FXParameterList::ApplyValueAsDefault(int32_t inHostIndex)
{
    if (FXParameter* param = FindHostParam(inHostIndex))
        param->ApplyValueAsDefault();
}

FXParameter::ArbDataRef FXParameterList::GetParamArbData(int32_t inEntry) const
{
    // Takes an entry index, so 0 is the input layer; a bad index breaks the contract, while an
    // empty entry yields an empty reference.
    ZUM_CONTRACT(inEntry >= 0 && inEntry < mNumParams);
    const ParamPtr& param = mParams[static_cast<size_t>(inEntry)];
    return param ? param->GetArbData() : FXParameter::ArbDataRef();
}

KX_Err FXParameterList::SetParamDef(int32_t inEntry, const KX_ParamDef& inDefinition, FXParamUIChanges& ioChanges)
{
    // A skipped entry is answered like one outside the list.
    if (inEntry < 0 || inEntry >= mNumParams || !mParams[static_cast<size_t>(inEntry)])
        return KX_Err_INDEX_OUT_OF_RANGE;
    mParams[static_cast<size_t>(inEntry)]->SetParamDef(inDefinition, ioChanges);
    return 0;
}

void FXParameterList::UpdateParamUI(int32_t inEntry, const BE::Ref<BE::IComponentParam>& inParam,
                                    FXParamEditSink& ioPending)
{
    // Entry 0 has no host parameter, and its index minus 1 would wrap when made unsigned.
    ZUM_CONTRACT(inEntry >= 1 && inEntry < mNumParams);
    FXParameter* param = mParams[static_cast<size_t>(inEntry)].get();
    if (!param)
        return;
    BE::Ref<BE::ICompoundAction> actions = BE::CreateCompoundAction();
    param->UpdateParamUIRange(inParam, actions);
    // Unlike UpdateParamValues, appends nothing when the ranges needed no edit.
    if (!actions->IsEmpty())
        ioPending.AppendAction(static_cast<uint32_t>(inEntry - 1), BE::Ref<BE::IAction>(actions));
}

} // namespace ML

// The plug-in's part in its parameter controls: it hears of the user's edits of a parameter it supervises, it
// may reshape its controls when asked to, and what it reshaped (names, visibility, ranges, values) is published
// to the user interface as one message.

#include "Src/Effect/FXVideoFilter.h"

#include "Platform/Core/Messaging.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXUIContexts.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/Effect/VideoFilterUpdateUIMessage.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/make_shared.hpp>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::threads::ScopedLock;
using zummediatypes::TickTime;

namespace {

constexpr const char* kUserChangedSite = "FXVideoFilter::DoUserChangedParam";
constexpr const char* kUpdateParamsUISite = "FXVideoFilter::DoUpdateParamsUI";

/// The plug-in takes part in the refresh of its parameter controls.
constexpr uint32_t kOutFlag_UpdatesParamsUI = KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG;

/// What the user finds in the undo history after the plug-in changed values on its own: while reshaping its
/// controls, or in reply to an edit that came without a collector.
const BE::UndoStepName& PluginEditUndoStep()
{
    static const BE::UndoStepName sStep{u"ML.FXVideoFilter.UpdateParamsUI", u"Effect Parameter Change"};
    return sStep;
}

/// Lends a collector of parameter edits to the effect reference for a scope and puts back what it held. With
/// inOnlyWhenFree, a collector the reference already holds is left in place.
class LentActions
{
public:
    LentActions(FXEffectReference& inEffect, MultiCompoundAction* inActions, bool inOnlyWhenFree)
        : mEffect(inEffect), mPrevious(inEffect.GetCompoundAction())
    {
        if (!inOnlyWhenFree || !mPrevious)
            mEffect.SetCompoundAction(inActions);
    }
    ~LentActions() { Restore(); }
    LentActions(const LentActions&) = delete;
    LentActions& operator=(const LentActions&) = delete;

    void Restore() { mEffect.SetCompoundAction(mPrevious); }

private:
    FXEffectReference& mEffect;
    MultiCompoundAction* mPrevious;
};

/// Raises the effect reference's updating-parameters-UI byte for a scope and puts back its old value.
class UpdatingParamsUI
{
public:
    explicit UpdatingParamsUI(FXEffectReference& inEffect)
        : mFlag(*inEffect.GetUpdatingParamsUIFlag()), mSaved(*inEffect.GetUpdatingParamsUIFlag())
    {
        mFlag = 1;
    }
    ~UpdatingParamsUI() { mFlag = mSaved; }
    UpdatingParamsUI(const UpdatingParamsUI&) = delete;
    UpdatingParamsUI& operator=(const UpdatingParamsUI&) = delete;

private:
    uint8_t& mFlag;
    uint8_t mSaved;
};

bool HasAnyMark(const VideoFilterUpdateUI& inRecord)
{
    for (uint32_t change = 0; change < VideoFilterUpdateUI::kChangeCount; ++change)
    {
        if (inRecord.IsMarked(static_cast<VideoFilterUpdateUI::Change>(change)))
            return true;
    }
    return false;
}

/// Controls the user interface does not show, whose changes are not published.
bool IsHiddenControl(uint32_t inControlKind)
{
    return inControlKind == BE::kParamControlKind_Fixed || inControlKind == BE::kParamControlKind_GroupEnd ||
           inControlKind == BE::kParamControlKind_None;
}

/// Definitions whose value command 14 may rewrite: popups (their choices) and buttons (their labels).
bool IsReshapeableValue(const KX_ParamDef& inRecord)
{
    return (inRecord.param_type == KX_Param_POPUP || inRecord.param_type == KX_Param_BUTTON) &&
           (inRecord.id & KX_ParamChange_VALUE) != 0;
}

} // namespace

int32_t FXVideoFilter::DoUserChangedParam(const TickTime& inTime, uint32_t inIndex, MultiCompoundAction* ioActions)
{
    BE::ScopedUpgradeLock upgrade;
    // Without a caller's collector the values the plug-in changed would be lost; they are run here instead, as a
    // step the user can undo.
    MultiCompoundAction ownEdits;
    InterfaceRef<BE::IExecutor> owner;
    {
        ScopedLock lock(mInstanceMutex, kUserChangedSite);
        const BusyScope busy(mBusyCount);

        const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
        CheckedOutParams params(list);
        const TickTime mediaTime = CalculateMediaTime(mEffectReference, inTime);
        {
            LentActions lent(mEffectReference, ioActions, true);
            SequenceSetup(CalculateEffectTime(inTime, false), 0);
            // A parameter the plug-in does not have is not reported to it.
            if (!list || inIndex >= static_cast<uint32_t>(list->GetNumParams()))
                return 0;
            FillParamsWithoutLayers(mediaTime, mComponentParams, params);
            // The plug-in's own failure is its business: the user's edit stands either way.
            CallUserChangedParam(static_cast<int32_t>(inIndex) + 1, params.Get(), inTime);
        }

        const FXParameterList::ComponentParams components(mComponentParams.data(), mComponentParams.size());
        if (!ioActions)
            owner = mEffectReference.GetMasterClipOrSequence();
        if (ioActions || owner)
        {
            EditCollector sink(ioActions ? *ioActions : ownEdits);
            list->UpdateParamValues(mediaTime, components, static_cast<uint32_t>(mInData.GetWidth()),
                                    static_cast<uint32_t>(mInData.GetHeight()), params.Get(), sink);
        }
        params.Release();
    }
    // Run once the instance is let go, as every action of the project is.
    if (owner)
        ExecuteCollected(owner, ownEdits, true, kUserChangedSite, &PluginEditUndoStep());
    return 0;
}

int32_t FXVideoFilter::DoUpdateParamsUI(const TickTime& inTime, bool inIsSequenceTime)
{
    MultiCompoundAction collector;
    KX_Err result = KX_Err_NONE;
    InterfaceRef<BE::IExecutor> owner;
    bool publishNow = false;
    bool publishLater = false;
    {
        ScopedLock lock(mInstanceMutex, kUpdateParamsUISite);
        const BusyScope busy(mBusyCount);
        LentActions lent(mEffectReference, &collector, false);
        const UpdatingParamsUI updating(mEffectReference);
        if (!mModule || (mModule->GetOutFlags() & kOutFlag_UpdatesParamsUI) == 0)
            return 0;

        mEffectReference.SetModuleID(mModule->GetModuleIndex());
        mInData.SetEffectRef(&mEffectReference);
        const TickTime paramTime =
            inIsSequenceTime ? CalculateFilterTime(inTime) : CalculateMediaTime(mEffectReference, inTime);
        SequenceSetup(CalculateEffectTime(inTime, inIsSequenceTime), 0);

        const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
        CheckedOutParams params(list);
        if (list)
            FillParamsWithoutLayers(paramTime, mComponentParams, params);

        KX_OutData outData{};
        result =
            CallFXFilter(KX_Cmd_UPDATE_PARAMS_UI, mInData.GetInData(), &outData, params.Get(), nullptr, nullptr, false);

        if (list && params.Get())
        {
            const auto width = static_cast<uint32_t>(mInData.GetWidth());
            const auto height = static_cast<uint32_t>(mInData.GetHeight());
            for (int32_t entry = 1; entry <= list->GetNumParams(); ++entry)
            {
                KX_ParamDef* record = params.Get()[entry];
                if (!record || !IsReshapeableValue(*record))
                    continue;
                const uint32_t hostIndex = static_cast<uint32_t>(entry - 1);
                const InterfaceRef<BE::IComponentParam> component = mEffectReference.GetComponentParam(hostIndex);
                const FXParameterList::ParamPtr param = list->GetParameter(static_cast<int32_t>(hostIndex));
                if (!component || !param || component->IsLocked())
                    continue;
                const InterfaceRef<BE::ICompoundAction> edits = BE::CreateCompoundAction();
                param->ParamDefToHostValue(paramTime, component, record, width, height, false, edits);
                collector.AppendAction(hostIndex, InterfaceRef<BE::IAction>(edits));
            }
        }
        params.Release();
        lent.Restore();
        owner = mEffectReference.GetMasterClipOrSequence();

        if (mEffectReference.TestAndClearUpdateParamsUIPending())
        {
            publishNow = false;
            for (const VideoFilterUpdateUI& record : *mEffectReference.GetUpdateUIList())
                publishNow |= record.IsMarked(VideoFilterUpdateUI::kChange_Visibility);
            publishLater = !publishNow;
        }
    }

    if (owner)
        ExecuteCollected(owner, collector, true, kUpdateParamsUISite, &PluginEditUndoStep());

    // A control that appears or disappears reshapes the whole panel, so it is shown at once; other changes wait
    // for the queue, which gathers those of several calls.
    if (publishNow)
        UpdateUI();
    else if (publishLater && mUIUpdateQueue)
        mUIUpdateQueue->Request();
    return MapUIResult(result);
}

void FXVideoFilter::UpdateUI()
{
    BE::ComponentParamVector components;
    std::vector<zumcore::utility::WideString> names;
    const auto updates = boost::make_shared<VideoFilterUpdateUIMessage::Updates>();
    bool transientNames = false;
    {
        // Never waits: a command of the plug-in may hold the instance for long, and the queue comes back.
        ScopedLock lock(mInstanceMutex, std::try_to_lock);
        if (!lock.IsLocked())
        {
            if (mUIUpdateQueue)
                mUIUpdateQueue->Request();
            return;
        }
        components = mComponentParams;
        names.reserve(components.size());
        for (uint32_t index = 0; index < components.size(); ++index)
            names.push_back(GetParamDescription(index));
        transientNames = GetMatchName() == kMatchnameQuellor;

        // The marks are taken while the instance is held: renders of the plug-in set them.
        for (VideoFilterUpdateUI& record : *mEffectReference.GetUpdateUIList())
        {
            if (!HasAnyMark(record))
                continue;
            const InterfaceRef<BE::IComponentParam>& component = record.GetParam();
            if (component && !IsHiddenControl(component->GetControlKind()))
                updates->push_back(record);
            record.ClearMarks();
        }
    }

    // The project is renamed without the instance held, which comes after the project in the lock order.
    for (size_t index = 0; index < components.size(); ++index)
    {
        const auto name = zumcore::utility::ImmutableString::Create(std::u16string_view(names[index]));
        // The stabiliser shows passing states in its names, which are not to be saved with the project.
        if (transientNames)
            components[index]->SetTransientName(name);
        else
            components[index]->SetName(name);
    }

    const VideoFilterUpdateUIMessage message(InterfaceRef<BE::IVideoFilter>(GetSharedFromThis()), updates);
    zumcore::messaging::BroadcastMessage(kVideoFilterNotifierStation, message);
}

} // namespace ML

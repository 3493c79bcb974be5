/*
 * Links a plug-in to the host's colour matching. Three entries go through installed callbacks to
 * switch the mode on or to read the current reference frame, and a missing callback counts as
 * having no reference. The fourth collects match data and, on request, parameter defaults as
 * keyframes at one time, then posts them to the UI thread as a single message; it sets no
 * parameter itself. Each entry runs inside HostCall, which turns what is thrown into a result
 * code.
 */
#include "Src/FXSupport/Suites/ColorMatchingSuite.h"

#include "Platform/Core/Messaging.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/FilterMessages.h"
#include "Platform/Project/Notification.h"
#include "Src/Effect/ColorMatchingReference.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Parameters/FXParameter.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/LockedHandle.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/smart_ptr/make_shared.hpp>

#include <array>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

// The colour effect's parameters by plug-in index (the input layer is 0). The effect is the host's own, so its
// layout is fixed: the match data, then the colour controls a reset puts back to their defaults, in the order
// the application applies them.
constexpr uint32_t kMatchDataParam = 78;
constexpr std::array<uint32_t, 13> kResetParams = {86, 98, 99, 87, 89, 88, 94, 95, 100, 101, 102, 103, 104};

template <class T>
using KeyframeVector = MF::KeyframeVector<MF::Keyframe<T>>;

/// What one SetParams call collects, in the order the keyframes were gathered.
class MatchEdits
{
public:
    MatchEdits(const FXEffectReference& inEffect, int64_t inTime) : mEffect(inEffect), mTime(inTime) {}

    /// The bytes as the value of binary parameter inParam; nothing for a parameter that is missing or of another
    /// value type.
    void AddBinary(uint32_t inParam, const uint8_t* inData, size_t inSize)
    {
        // Plug-in indices count the input layer as 0 and the component's parameters do not, so
        // plug-in index 78 is component parameter 77.
        const InterfaceRef<BE::IComponentParam> param = mEffect.GetComponentParam(inParam - 1);
        if (param && param->GetValueType() == MF::kParamValueType_BinaryData)
            Add(param, mBinary, MF::BinaryData(inData, inSize));
    }

    /// The default of parameter inParam from the module's definitions, when its type and value type agree.
    void AddDefault(const FXParameterList& inDefinitions, uint32_t inParam)
    {
        const InterfaceRef<BE::IComponentParam> param = mEffect.GetComponentParam(inParam - 1);
        // The definitions also leave out the input layer, hence the same shift by one.
        const FXParameterList::ParamPtr definition = inDefinitions.GetParameter(static_cast<int32_t>(inParam) - 1);
        if (!param || !definition)
            return;
        const MF::ParamValueType valueType = param->GetValueType();
        // The definition selects the type of the default, and the live parameter must hold that
        // same type. On a mismatch nothing is added and the caller is not told, so a vector never
        // gets a keyframe for a parameter of another type.
        switch (definition->GetParamType())
        {
        case KX_Param_CHECKBOX:
            if (valueType == MF::kParamValueType_Bool)
                Add(param, mBool, DefaultOf<bool>(*definition));
            break;
        case KX_Param_POPUP:
            if (valueType == MF::kParamValueType_Int32)
                Add(param, mInt, DefaultOf<int>(*definition));
            break;
        case KX_Param_FLOAT_SLIDER:
            if (valueType == MF::kParamValueType_Double)
                Add(param, mDouble, DefaultOf<double>(*definition));
            break;
        case KX_Param_ARBITRARY_DATA:
            if (valueType == MF::kParamValueType_BinaryData)
            {
                // This local must outlive the AddBinary call, which receives only a raw pointer
                // into it. An empty default adds no keyframe at all, rather than an empty value.
                const MF::BinaryData bytes = DefaultOf<MF::BinaryData>(*definition);
                if (bytes.GetData() && bytes.GetSize() != 0)
                    AddBinary(inParam, bytes.GetData(), bytes.GetSize());
            }
            break;
        // Other kinds of parameter are left out of a reset.
        default: break;
        }
    }

    ColorMatchSetParamsMessage MakeMessage(InterfaceRef<BE::ISequence> inSequence, zumcore::utility::WideString inText)
    {
        // The vectors are copied into shared constant ones, so the message stays valid after this
        // collector is destroyed at the end of SetParams, and later additions would not reach it.
        ColorMatchSetParamsMessage::Keyframes keyframes{
            boost::make_shared<const KeyframeVector<bool>>(mBool),
            boost::make_shared<const KeyframeVector<int>>(mInt),
            boost::make_shared<const KeyframeVector<double>>(mDouble),
            boost::make_shared<const KeyframeVector<MF::BinaryData>>(mBinary),
        };
        return ColorMatchSetParamsMessage(std::move(inSequence), std::move(inText), mParams, std::move(keyframes));
    }

private:
    template <class T>
    static T DefaultOf(const FXParameter& inDefinition)
    {
        MF::ParamValue<T> value;
        inDefinition.GetDefaultValue(value);
        return value.GetValue();
    }

    // The only place where the vectors and mParams grow, which keeps them in step: one parameter
    // entry for each keyframe.
    template <class T>
    void Add(const InterfaceRef<BE::IComponentParam>& inParam, KeyframeVector<T>& ioVector, const T& inValue)
    {
        MF::Keyframe<T> keyframe;
        keyframe.SetTime(mTime);
        keyframe.SetValue(inValue);
        ioVector.push_back(std::move(keyframe));
        mParams.push_back(inParam);
    }

    // Held by reference, so the collector must not outlive the effect; in SetParams both last for
    // the same call.
    const FXEffectReference& mEffect;
    const int64_t mTime;
    // Runs across all four vectors in the order of gathering. Match data followed by a bool, a
    // double and another bool gives four entries here, against one binary, two bool and one double
    // keyframe, each vector keeping the relative order of this list.
    std::vector<InterfaceRef<BE::IComponentParam>> mParams;
    KeyframeVector<bool> mBool;
    KeyframeVector<int> mInt;
    KeyframeVector<double> mDouble;
    KeyframeVector<MF::BinaryData> mBinary;
};

/// The current reference, when a reference-info callback is installed.
std::optional<ColorMatchingReferenceInfo> CurrentReference()
{
    // Holding a shared pointer keeps the function alive during the call, even if another one is
    // installed meanwhile.
    const std::shared_ptr<ColorMatchingReferenceInfoFunction> function = GetColorMatchingReferenceInfoFunction();
    if (!function)
        return std::nullopt;
    ColorMatchingReferenceInfo info;
    (*function)(&info);
    return info;
}

// Needs a non-null text that ends in a zero unit, which is not copied.
zumcore::utility::WideString CopyText(const uint16_t* inText)
{
    zumcore::utility::WideString text;
    for (const uint16_t* unit = inText; *unit != 0; ++unit)
        text.push_back(static_cast<char16_t>(*unit));
    return text;
}

} // namespace

KX_Err FXKOTA_SwitchToColorMatchMode()
{
    // There are no arguments to check. Without an installed function nothing happens and the call
    // still succeeds.
    return HostCall("ML::FXKOTA_SwitchToColorMatchMode", RequiredArgs(true), [] {
        // An installed but empty function throws here, which the guard answers.
        if (const std::shared_ptr<EnableColorMatchingReferenceFunction> enable =
                GetEnableColorMatchingReferenceFunction())
            (*enable)();
    });
}

KX_Err FXKOTA_IsColorMatchMode(uint32_t* outColorMatchMode)
{
    return HostCall("ML::FXKOTA_IsColorMatchMode", RequiredArgs(true), [&] {
        const std::optional<ColorMatchingReferenceInfo> reference = CurrentReference();
        // A reference counts only if it has a sequence; a callback that fills in none gives 0, the
        // same as no callback.
        const uint32_t mode = reference && reference->GetSequence() ? 1 : 0;
        if (outColorMatchMode)
            *outColorMatchMode = mode;
    });
}

KX_Err FXKOTA_GetCurrentReferenceFrame(int32_t* outTimelineID, int32_t* outTrackIndex, int64_t* outTime)
{
    return HostCall("ML::FXKOTA_GetCurrentReferenceFrame", RequiredArgs(true), [&] {
        // These values are written to the outputs even when there is no reference, so the caller
        // gets 0, -1 and 0 along with KX_Err_NOT_IMPLEMENTED. Each output may be null and is then
        // skipped.
        int32_t timelineID = 0;
        int32_t trackIndex = -1;
        int64_t time = 0;
        KX_Err result = KX_Err_NOT_IMPLEMENTED;
        const std::optional<ColorMatchingReferenceInfo> reference = CurrentReference();
        if (reference && reference->GetSequence())
        {
            timelineID = reference->GetTimelineID();
            // The plug-in's record has 32 bits for the track.
            trackIndex = static_cast<int32_t>(static_cast<uint32_t>(reference->GetTrackIndex()));
            time = reference->GetTime().GetTicks();
            result = KX_Err_NONE;
        }
        if (outTimelineID)
            *outTimelineID = timelineID;
        if (outTrackIndex)
            *outTrackIndex = trackIndex;
        if (outTime)
            *outTime = time;
        return result;
    });
}

KX_Err FXKOTA_SetParams(KX_ProgressInfo inEffectRef, int64_t inTime, const uint16_t* inText, KX_Handle inMatchData,
                        int32_t inReset)
{
    return HostCall("ML::FXKOTA_SetParams", inEffectRef, Required(inText, inMatchData), [&](FXEffectReference& effect) {
        MatchEdits edits(effect, inTime);
        {
            // The lock lasts only for this block, while the bytes are turned into a keyframe.
            // Nothing gathered may point into the handle after it. Match data goes first, ahead of
            // any reset.
            const LockedHandle match(inMatchData);
            if (match.GetData())
                edits.AddBinary(kMatchDataParam, match.GetData(), match.GetSize());
        }
        if (inReset != 0)
        {
            // Throws for an effect whose module is gone: the guard answers it.
            const InterfaceRef<FXVideoFilterModule> module(effect.GetModule());
            // Without definitions the loop below adds nothing, and the match data is still sent.
            const std::shared_ptr<FXParameterList> definitions = module->CopyParameterList();
            for (const uint32_t param : kResetParams)
                if (definitions)
                    edits.AddDefault(*definitions, param);
        }
        const InterfaceRef<BE::ISequence> sequence = effect.GetSequence();
        // A sequence without a station, or none, throws here, and nothing is posted.
        const InterfaceRef<BE::INotification> notification(sequence);
        // Copied into a string within this statement, while the object the view looks into still
        // exists.
        const std::string station(notification->GetStationName().View());
        // Posted even if no keyframe was gathered, as for an empty handle without a reset. The
        // text is copied, so the caller's buffer is not needed afterwards.
        zumcore::messaging::PostMessageToUIThread(station, edits.MakeMessage(sequence, CopyText(inText)), true);
    });
}

// The order must follow the record's slots, since the entries are matched by position.
const KX_ColorMatchingSuite1 kColorMatchingSuite1 = {
    &FXKOTA_SwitchToColorMatchMode,
    &FXKOTA_IsColorMatchMode,
    &FXKOTA_GetCurrentReferenceFrame,
    &FXKOTA_SetParams,
};

} // namespace ML

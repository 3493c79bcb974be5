// Values between the project's keyframes and the records the plug-in reads and writes.

#include "Src/FXSupport/Parameters/FXParameter.h"

#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/FXSupport/Parameters/FixedPoint.h"
#include "Src/FXSupport/Parameters/ParamText.h"

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Logging.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Project/ColorParameter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ML {

namespace {

using zumcore::allocator::MemoryRecycler;
using zummediatypes::TickTime;

// Colour channels on the scale of the plug-in's bytes.
constexpr uint8_t kOpaqueAlpha = 255;
constexpr uint32_t kByteMask = 0xFF;

template <class T>
MF::Keyframe<T> ReadKeyframe(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe;
}

template <class T>
T ReadValue(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime)
{
    return ReadKeyframe<T>(inParam, inTime).GetValue();
}

/// Where a plug-in to host conversion puts its edit: an action on the parameter's editor, added to a compound
/// action that the caller runs.
struct KeyframeWriter
{
    const BE::Ref<BE::IComponentParam>& mParam;
    BE::IComponentParamEditor& mEditor;
    TickTime mTime;
    bool mAnimate;
    BE::ICompoundAction& mActions;

    /// Adds the action that sets inValue at the time, unless the parameter holds it already.
    template <class T, class Same>
    void Write(const T& inValue, Same inSame)
    {
        MF::Keyframe<T> keyframe = ReadKeyframe<T>(mParam, mTime);
        if (inSame(keyframe.GetValue(), inValue))
            return;
        keyframe.SetValue(inValue);
        keyframe.SetTime(mTime.GetTicks());
        if (BE::Ref<BE::IAction> action = mEditor.CreateSetKeyframeAction(keyframe, mAnimate))
            mActions.AddAction(std::move(action));
    }

    template <class T>
    void Write(const T& inValue)
    {
        Write(inValue, [](const T& inA, const T& inB) { return inA == inB; });
    }
};

/// Signed arithmetic that wraps as the plug-in's 32-bit numbers do, instead of overflowing.
int32_t AddWrapping(int32_t inValue, int32_t inDelta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(inValue) + static_cast<uint32_t>(inDelta));
}

/// The picture of a layer record: the caller's frame, the own layer, another track, or none.
int32_t FillLayer(const KX_ParamDef& inStored, const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime,
                  const FXLayerCheckout& inLayer, KX_ParamDef& ioRecord)
{
    const uint32_t ownTrack = inLayer.mOwnTrackID;
    auto render = [&](uint32_t inValue, bool inOwn, bool inMatte, bool inNoRenderReference) {
        ZUM_CONTRACT(inLayer.mRenderState != nullptr);
        return FXParameter::RenderLayerForCheckout(
            inLayer.mSequence, inValue, inLayer.mRenderReference, inLayer.mVideoClip, inLayer.mFrameDuration, inTime,
            inLayer.mLayerTime, *inLayer.mRenderState, inOwn, inMatte, inNoRenderReference, ioRecord);
    };
    auto fromInput = [&] {
        ZUM_CONTRACT(inLayer.mRenderState != nullptr);
        return FXParameter::MakeLayerFromFrame(inLayer.mInputFrame, *inLayer.mRenderState, ioRecord);
    };
    if (!inParam)
    {
        if (!inLayer.mRenderLayers)
        {
            std::memset(&ioRecord.u.layer, 0, sizeof(ioRecord.u.layer));
            return 0;
        }
        return inLayer.mInputFrame ? fromInput() : render(ownTrack, true, false, false);
    }
    uint32_t value = ReadValue<uint32_t>(inParam, inTime);
    if (value == kFXLayer_TransitionInput && inLayer.mInputFrame)
        return fromInput();
    // The own layer is rendered like any other track: the effect sees its track as it comes in.
    if (value == kFXLayer_Own)
        return render(ownTrack, false, false, false);
    if (value == kFXLayer_None)
    {
        std::memset(&ioRecord, 0, sizeof(ioRecord));
        std::memcpy(ioRecord.name, inStored.name, sizeof(ioRecord.name));
        return 0;
    }
    bool matte = false;
    if (inStored.flags & KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT)
    {
        // Such a layer may only come from above: a track at or below the own one gives the own track instead.
        const uint32_t own = FXParameter::GetVideoTrackIndex(inLayer.mSequence, ownTrack);
        const uint32_t other = FXParameter::GetVideoTrackIndex(inLayer.mSequence, value);
        if (other <= own)
            value = ownTrack;
        else
            matte = true;
    }
    bool noRenderReference = false;
    if (!inLayer.mRenderReference && value == kFXLayer_TransitionInput)
    {
        value = ownTrack;
        noRenderReference = true;
    }
    const bool own = value == ownTrack || value == kFXLayer_TransitionInput;
    return render(value, own, matte, noRenderReference);
}

} // namespace

int32_t FXParameter::HostValueToParamDef(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                                         const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer,
                                         KX_ParamDef* outRecord)
{
    ZUM_CONTRACT(outRecord != nullptr);
    KX_ParamDef& record = *outRecord;
    std::memcpy(&record, &mParam, sizeof(KX_ParamDef));
    record.id = 0;
    KX_ParamDefUnion& u = record.u;
    int32_t result = 0;
    switch (mParam.param_type)
    {
    case KX_Param_LAYER: result = FillLayer(mParam, inParam, inTime, inLayer, record); break;
    case KX_Param_SLIDER: u.slider.value = ReadValue<int32_t>(inParam, inTime); break;
    case KX_Param_FIXED_SLIDER:
    case KX_Param_ANGLE:
        // Both layouts start with the value.
        u.fixed_slider.value = FixedPoint::FromFloat(ReadValue<float>(inParam, inTime));
        break;
    case KX_Param_CHECKBOX: u.checkbox.value = ReadValue<bool>(inParam, inTime) ? 1 : 0; break;
    case KX_Param_COLOR:
    {
        float alpha = 0, red = 0, green = 0, blue = 0;
        BE::ConvertColorParameterToValue(ReadValue<uint64_t>(inParam, inTime), alpha, red, green, blue);
        auto byte = [](float inChannel) {
            return static_cast<uint8_t>(static_cast<uint32_t>(zumcore::utility::FloatToInt<int32_t>(inChannel)) &
                                        kByteMask);
        };
        // Plug-ins have always been handed opaque colours; the alpha of the project's colour is not theirs.
        u.color.value = KX_Pixel{kOpaqueAlpha, byte(red), byte(green), byte(blue)};
        break;
    }
    case KX_Param_POINT:
    {
        // The project keeps fractions of the layer; the plug-in works in pixels of the frame.
        MF::PointValue point = ReadValue<MF::PointValue>(inParam, inTime);
        if (inLayerRect.mWidth != 0 && inLayerRect.mHeight != 0)
        {
            point.x = std::max(inLayerRect.mX, 0) + point.x * inLayerRect.mWidth;
            point.y = std::max(inLayerRect.mY, 0) + point.y * inLayerRect.mHeight;
        }
        u.point.x_value = FixedPoint::FromReal(point.x);
        u.point.y_value = FixedPoint::FromReal(point.y);
        break;
    }
    case KX_Param_POPUP:
        // The project counts choices from 0, the plug-in from 1.
        u.popup.value = AddWrapping(ReadValue<int32_t>(inParam, inTime), 1);
        break;
    case KX_Param_FLOAT_SLIDER: u.float_slider.value = ReadValue<double>(inParam, inTime); break;
    case KX_Param_ARBITRARY_DATA:
        // The stored handle is the parameter's own; the record gets a handle of its own or none.
        u.arbitrary.value_handle = nullptr;
        u.arbitrary.value_handle = mArbData->Unflatten(ReadValue<MF::BinaryData>(inParam, inTime));
        break;
    case KX_Param_BUTTON: u.button.value = 0; break;
    case KX_Param_TIMECODE: u.timecode.value = ReadValue<int32_t>(inParam, inTime); break;
    default: break;
    }
    if (result >= 0)
        ++mOpenRecords;
    return result;
}

KX_ParamDef* FXParameter::CheckoutParamDef(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                                           const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer)
{
    auto* record = static_cast<KX_ParamDef*>(MemoryRecycler::Allocate(sizeof(KX_ParamDef)));
    int32_t result = 0;
    try
    {
        result = HostValueToParamDef(inTime, inParam, inLayerRect, inLayer, record);
    }
    catch (...)
    {
        MemoryRecycler::Deallocate(record, sizeof(KX_ParamDef));
        throw;
    }
    if (result < 0)
    {
        MemoryRecycler::Deallocate(record, sizeof(KX_ParamDef));
        if (result == kFXLayerOutOfMemory)
            throw std::bad_alloc();
        return nullptr;
    }
    return record;
}

void FXParameter::ParamDefToHostValue(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                                      KX_ParamDef* ioRecord, uint32_t inWidth, uint32_t inHeight, bool inAnimate,
                                      const BE::Ref<BE::ICompoundAction>& ioActions)
{
    ZUM_CONTRACT(ioRecord != nullptr);
    BE::Ref<BE::IComponentParamEditor> editor(inParam);
    if (!editor)
        return;
    KeyframeWriter writer{inParam, *editor, inTime, inAnimate, *ioActions};
    KX_ParamDefUnion& u = ioRecord->u;
    // The stored type decides: the plug-in may have written over the record's.
    switch (mParam.param_type)
    {
    case KX_Param_LAYER:
    {
        // The first bytes hold the layer the value refers to, as filled in before the call.
        const uint64_t layer = u.layer.layer_value;
        writer.Write(static_cast<uint32_t>(layer),
                     [layer](uint32_t inCurrent, uint32_t) { return uint64_t{inCurrent} == layer; });
        break;
    }
    case KX_Param_SLIDER: writer.Write(u.slider.value); break;
    case KX_Param_FIXED_SLIDER:
    case KX_Param_ANGLE: writer.Write(FixedPoint::ToFloat(u.fixed_slider.value)); break;
    case KX_Param_CHECKBOX: writer.Write(u.checkbox.value != 0); break;
    case KX_Param_COLOR:
    {
        const KX_Pixel& color = u.color.value;
        writer.Write(BE::ConvertValueToColorParameter(color.alpha, color.red, color.green, color.blue));
        break;
    }
    case KX_Param_POINT:
    {
        // Without a size there is no fraction to give the project.
        if (inWidth == 0 || inHeight == 0)
            break;
        KX_PointDef& point = u.point;
        point.x_value = FixedPoint::RoundHalfAway(static_cast<double>(point.x_value) / inWidth);
        point.y_value = FixedPoint::RoundHalfAway(static_cast<double>(point.y_value) / inHeight);
        const MF::PointValue value{FixedPoint::ToFloat(point.x_value), FixedPoint::ToFloat(point.y_value)};
        writer.Write(value, [](const MF::PointValue& inA, const MF::PointValue& inB) {
            return inA.x == inB.x && inA.y == inB.y;
        });
        break;
    }
    case KX_Param_POPUP:
        writer.Write(AddWrapping(u.popup.value, -1));
        if (u.popup.choices != mParam.u.popup.choices)
            ReplaceText(mParam.u.popup.choices, u.popup.choices);
        break;
    case KX_Param_FLOAT_SLIDER: writer.Write(u.float_slider.value); break;
    case KX_Param_ARBITRARY_DATA:
    {
        // A value the plug-in could not flatten is not written: an empty block would replace the user's data.
        MF::BinaryData data;
        if (FlattenArbitraryValue(mArbData, u.arbitrary.value_handle, data))
            writer.Write(data);
        break;
    }
    case KX_Param_BUTTON:
        if (u.button.label != mParam.u.button.label)
            ReplaceText(mParam.u.button.label, u.button.label);
        break;
    case KX_Param_TIMECODE: writer.Write(u.timecode.value); break;
    default: break;
    }
}

void FXParameter::UpdateParamUIRange(const BE::Ref<BE::IComponentParam>& inParam,
                                     const BE::Ref<BE::ICompoundAction>& ioActions)
{
    BE::Ref<BE::IComponentParamEditor> editor(inParam);
    if (!editor)
        return;
    const KX_ParamDefUnion& u = mParam.u;
    auto addRangeAction = [&](const MF::ParamValueBase& inMinimum, const MF::ParamValueBase& inMaximum) {
        if (BE::Ref<BE::IAction> action = editor->CreateRangeAction(inMinimum, inMaximum))
            ioActions->AddAction(std::move(action));
    };
    switch (mParam.param_type)
    {
    case KX_Param_SLIDER:
        editor->SetSliderMinimum(MF::ParamValue<int32_t>(u.slider.slider_min));
        editor->SetSliderMaximum(MF::ParamValue<int32_t>(u.slider.slider_max));
        break;
    case KX_Param_FIXED_SLIDER:
        editor->SetSliderMinimum(MF::ParamValue<float>(FixedPoint::ToFloat(u.fixed_slider.slider_min)));
        editor->SetSliderMaximum(MF::ParamValue<float>(FixedPoint::ToFloat(u.fixed_slider.slider_max)));
        break;
    case KX_Param_POPUP:
    {
        MF::ParamValue<int32_t> low, high;
        inParam->GetMinimum(low);
        inParam->GetMaximum(high);
        const int32_t last = u.popup.num_choices - 1;
        editor->SetSliderMaximum(MF::ParamValue<int32_t>(last));
        if (low.GetValue() != 0 || high.GetValue() != last)
            addRangeAction(MF::ParamValue<int32_t>(0), MF::ParamValue<int32_t>(last));
        break;
    }
    case KX_Param_FLOAT_SLIDER:
    {
        const KX_FloatSliderDef& slider = u.float_slider;
        MF::ParamValue<double> low, high;
        inParam->GetMinimum(low);
        inParam->GetMaximum(high);
        editor->SetSliderMinimum(MF::ParamValue<double>(slider.slider_min));
        editor->SetSliderMaximum(MF::ParamValue<double>(slider.slider_max));
        if (low.GetValue() != slider.slider_min || high.GetValue() != slider.slider_max)
            addRangeAction(MF::ParamValue<double>(slider.valid_min), MF::ParamValue<double>(slider.valid_max));
        break;
    }
    default: break;
    }
}

void FXParameter::ReleaseParamDef(KX_ParamDef* inRecord) noexcept
{
    if (!inRecord)
        return;
    ReleaseRecordContents(*inRecord);
    MemoryRecycler::Deallocate(inRecord, sizeof(KX_ParamDef));
}

void FXParameter::ReleaseParamDefContents(KX_ParamDef* ioRecord) noexcept
{
    if (ioRecord)
        ReleaseRecordContents(*ioRecord);
}

void FXParameter::ReleaseRecordContents(KX_ParamDef& ioRecord) noexcept
{
    switch (mParam.param_type)
    {
    case KX_Param_LAYER:
        if (ioRecord.u.layer.data)
        {
            VF::DisposeKX_WorldFromVideoFrame(&ioRecord.u.layer);
            std::memset(&ioRecord, 0, sizeof(ioRecord));
        }
        else if (ioRecord.u.layer.gpu_frame)
        {
            VF::DispposeEffectWorldGPU(&ioRecord.u.layer);
            std::memset(&ioRecord, 0, sizeof(ioRecord));
        }
        break;
    case KX_Param_ARBITRARY_DATA:
        if (BE::IVideoFilterArbData::Handle& handle = ioRecord.u.arbitrary.value_handle; handle && mArbData)
        {
            try
            {
                mArbData->Dispose(handle);
            }
            catch (...)
            {
                zumcore::logging::LogException(std::current_exception(), "ML::FXParameter::ReleaseParamDef");
            }
            // A record checked in twice must not dispose the plug-in's handle twice.
            handle = nullptr;
        }
        break;
    default: break;
    }
    if (mOpenRecords > 0)
        --mOpenRecords;
    ReleaseRetiredTextsWhenUnread();
}

void FXParameter::ReplaceText(const char*& ioStored, const char* inText)
{
    // Records handed out before may still point at the old text; it goes when the last of them is released.
    if (ioStored)
        mRetiredTexts.push_back(ioStored);
    ioStored = ParamText::Duplicate(inText);
    ReleaseRetiredTextsWhenUnread();
}

void FXParameter::ReleaseRetiredTextsWhenUnread() noexcept
{
    if (mOpenRecords > 0)
        return;
    for (const char* text : mRetiredTexts)
        ParamText::Release(text);
    mRetiredTexts.clear();
}

} // namespace ML

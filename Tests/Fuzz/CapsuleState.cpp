// The state a capsule filter keeps in the project, restored from stored bytes. Damaged state may be refused
// with an exception, which the project reports, and then leaves the filter as it was; a state that is taken
// must answer every parameter query, ranges, defaults and is-default included, and save again to a state that
// restores to the same parameters.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Capsule/CapsuleParamTypes.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"
#include "Tests/Fuzz/FuzzText.h"

#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <exception>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;

const zumcore::geom::RectT<int> kFrame{0, 0, 640, 360};

InterfaceRef<BE::IVideoFilter> EmptyFilter()
{
    return ML::CreateFXCapsuleFilter({}, {}, kFrame);
}

ML::FXCapsuleFilter& Inside(const InterfaceRef<BE::IVideoFilter>& inFilter)
{
    return *static_cast<ML::FXCapsuleFilter*>(inFilter.Get());
}

/// The range and default queries, in the value type of the parameter's default; a default that equals itself
/// must count as the default, except for the kinds whose answer is fixed.
void QueryValues(ML::FXCapsuleFilter& ioFilter, uint32_t inIndex)
{
    const duolan::CapsuleParam& param = ioFilter.GetCapsuleParams().GetParam(inIndex);
    const ML::Capsule::HostValue value =
        ML::Capsule::GetHostDefault(param, ML::Capsule::FrameSizeOf(ioFilter.GetFrameRect()));
    std::visit(
        [&](const auto& inDefault) {
            using T = std::decay_t<decltype(inDefault)>;
            if constexpr (!std::is_same_v<T, std::monostate>)
            {
                MF::ParamValue<T> minimum;
                MF::ParamValue<T> maximum;
                ioFilter.GetParamValidRange(inIndex, minimum, maximum);
                ioFilter.GetParamSliderRange(inIndex, minimum, maximum);
                MF::ParamValue<T> written;
                ioFilter.GetParamDefaultValue(inIndex, written);
                const auto keyframe = boost::make_shared<MF::Keyframe<T>>();
                keyframe->SetValue(written.GetValue());
                const bool isDefault = ioFilter.IsParamValueDefault(inIndex, keyframe);
                const bool fixedAnswer = param.GetType() == duolan::kCapsuleParamType_PlainString ||
                                         param.GetType() == duolan::kCapsuleParamType_StringList ||
                                         param.GetType() == duolan::kCapsuleParamType_Spreadsheet ||
                                         param.GetType() == duolan::kCapsuleParamType_String ||
                                         param.GetType() == duolan::kCapsuleParamType_Angle;
                // inDefault == inDefault leaves out a default that is not a number.
                if (!fixedAnswer && written.GetValue() == inDefault &&
                    inDefault == inDefault && // NOLINT(misc-redundant-expression)
                    !isDefault)
                    std::abort(); // its own default is not the default
            }
        },
        value);
    // Keyframes of no value type, or none at all.
    static_cast<void>(ioFilter.IsParamValueDefault(inIndex, {}));
    static_cast<void>(ioFilter.IsParamValueDefault(inIndex, boost::make_shared<MF::Keyframe<MF::BinaryData>>()));
}

/// Every query the project and the effect controls make of the parameters.
void QueryParameters(ML::FXCapsuleFilter& ioFilter)
{
    std::vector<uint32_t> kinds;
    ioFilter.GetParamKinds(kinds);
    const uint32_t count = ioFilter.GetNumParams();
    for (uint32_t i = 0; i < count; ++i)
    {
        static_cast<void>(ioFilter.GetParamValueKind(i));
        static_cast<void>(ioFilter.GetParamDescription(i));
        static_cast<void>(ioFilter.GetParamControlLabel(i));
        static_cast<void>(ioFilter.GetParamControlType(i));
        static_cast<void>(ioFilter.GetParamUnits(i));
        static_cast<void>(ioFilter.GetParamPrecision(i));
        static_cast<void>(ioFilter.GetParamDisplayStyle(i));
        std::vector<zumcore::utility::WideString> items;
        ioFilter.GetPopupItems(i, items);
        QueryValues(ioFilter, i);
    }
    // Past the end: nothing is written.
    MF::ParamValue<double> untouched;
    ioFilter.GetParamValidRange(count, untouched, untouched);
    ioFilter.GetParamDefaultValue(count, untouched);
    if (untouched.GetValue() != 0.0 || ioFilter.IsParamValueDefault(count, {}))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const MF::BinaryData state = ML::Capsule::TextToBinary(FuzzSupport::TextOf(inData, inSize));
    const InterfaceRef<BE::IVideoFilter> filter = EmptyFilter();
    try
    {
        filter->SetPrivateInstanceData(state);
    }
    catch (const std::exception&)
    {
        if (Inside(filter).GetCapsuleParams().GetCount() != 0 || Inside(filter).GetFrameRect() != kFrame)
            std::abort(); // a refused state changed the filter
        return 0;
    }
    QueryParameters(Inside(filter));

    MF::BinaryData saved;
    filter->GetPrivateInstanceData(saved);
    if (Inside(filter).GetCapsuleParams().GetCount() == 0)
        return 0; // nothing to keep: nothing is saved
    const InterfaceRef<BE::IVideoFilter> restored = EmptyFilter();
    restored->SetPrivateInstanceData(saved); // what we wrote ourselves must read back
    if (!(Inside(restored).GetCapsuleParams() == Inside(filter).GetCapsuleParams()) ||
        Inside(restored).GetFrameRect() != Inside(filter).GetFrameRect())
        std::abort();
    return 0;
}

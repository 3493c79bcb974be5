// The state a capsule filter keeps in the project, restored from stored bytes. Damaged state may be refused
// with an exception, which the project reports, and then leaves the filter as it was; a state that is taken
// must answer every parameter query and save again to a state that restores to the same parameters.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"
#include "Tests/Fuzz/FuzzText.h"

#include <boost/shared_ptr.hpp>

#include <cstdlib>
#include <exception>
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
    }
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

#include "Src/Module/IntrinsicVideoFilterFactory.h"

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Project/FilterComponents.h"
#include "Platform/VideoRenderer/MatchNames.h"

#include <vector>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using OfflineParams = std::vector<BE::OfflineComponentParam>;

constexpr BE::OfflineComponentParam kPoint{MF::kParamValueType_Point, false};
constexpr BE::OfflineComponentParam kFloat{MF::kParamValueType_Float, false};
constexpr BE::OfflineComponentParam kBool{MF::kParamValueType_Bool, false};

/// Position, scale (height), scale width, uniform scale, rotation, anchor, anti-flicker: the transform layout
/// that Motion and the graphic group share.
const OfflineParams& TransformParams()
{
    static const OfflineParams sParams{kPoint, kFloat, kFloat, kBool, kFloat, kPoint, kFloat};
    return sParams;
}

const OfflineParams& OpacityParams()
{
    static const OfflineParams sParams{kFloat};
    return sParams;
}

InterfaceRef<BE::IComponent> CreateIntrinsicComponent(const zumcore::utility::ImmutableString& inMatchName,
                                                      const OfflineParams& inOfflineParams)
{
    InterfaceRef<IVideoFilterFactory> factory(zumcore::classref::CreateClassInstanceRef(kVideoFilterFactoryClassID));
    if (!factory)
        zumcore::config::DoThrowNullPtrException("ML::IVideoFilterFactory");
    // Only effect plug-ins make intrinsic effects; a legacy filter of the same name is not one.
    InterfaceRef<BE::IVideoFilter> filter = factory->CreateVideoFilter(inMatchName, kFilterType_Effect);
    InterfaceRef<BE::IComponent> component =
        filter
            ? BE::ComponentFactory::CreateVideoFilterComponent(filter)
            : BE::ComponentFactory::CreateOfflineVideoFilterComponent(inMatchName, kFilterType_Effect, inOfflineParams);
    if (!component)
        zumcore::config::DoThrowNullPtrException("BE::IComponent");
    component->SetIntrinsic(true);
    return component;
}

} // namespace

void* IntrinsicVideoFilterFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<BE::IIntrinsicVideoFilterFactory>(this, inIID);
}

InterfaceRef<BE::IComponent> IntrinsicVideoFilterFactory::CreateMotion()
{
    return CreateIntrinsicComponent(kMatchnameMotion, TransformParams());
}

InterfaceRef<BE::IComponent> IntrinsicVideoFilterFactory::CreateOpacity()
{
    return CreateIntrinsicComponent(kMatchnameOpacity, OpacityParams());
}

InterfaceRef<BE::IComponent> IntrinsicVideoFilterFactory::CreateGraphicGroup()
{
    return CreateIntrinsicComponent(kMatchnameGraphicGroup, TransformParams());
}

InterfaceRef<BE::IIntrinsicVideoFilterFactory> IntrinsicVideoFilterFactory::GetSharedFromThis()
{
    return InterfaceRef<BE::IIntrinsicVideoFilterFactory>(UnknownBase::GetSharedFromThis());
}

void RegisterIntrinsicVideoFilterFactory()
{
    BE::ComponentFactory::RegisterIntrinsicVideoFilterFactory(
        InterfaceRef<BE::IIntrinsicVideoFilterFactory>(zumcore::classref::MakeShared<IntrinsicVideoFilterFactory>()));
}

void UnregisterIntrinsicVideoFilterFactory()
{
    BE::ComponentFactory::RegisterIntrinsicVideoFilterFactory({});
}

} // namespace ML

/*
 * Builds components for the project model, either around a video filter or, when no filter is at
 * hand, from a bare list of value types. For a filter, SpecOf asks it about each parameter,
 * CreateComponentParam turns the answer into a parameter, and the filter and the component end up
 * sharing the same parameter objects. The component is created first, because each parameter keeps
 * a weak reference to it. Parameters keep the order and indexes of their source throughout. Only
 * adding a finished component to a chain takes the project write lock.
 */
#include "Platform/Project/FilterComponents.h"

#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/VideoFilter.h"

namespace BE::ComponentFactory {

namespace {

using namespace BE::detail;
using zumcore::classref::MakeShared;

/// Calls inVisit.template operator()<T>() for the value type T that inType names; false for none.
template <class Visit>
bool VisitValueType(MF::ParamValueType inType, Visit&& inVisit)
{
    // These are the same types that CreateComponentParam handles. A new value type has to be added
    // to both, or specs could be made for which no parameter can be created.
    switch (inType)
    {
    case MF::kParamValueType_Int8: inVisit.template operator()<int8_t>(); return true;
    case MF::kParamValueType_UInt8: inVisit.template operator()<uint8_t>(); return true;
    case MF::kParamValueType_Int16: inVisit.template operator()<int16_t>(); return true;
    case MF::kParamValueType_UInt16: inVisit.template operator()<uint16_t>(); return true;
    case MF::kParamValueType_Int32: inVisit.template operator()<int32_t>(); return true;
    case MF::kParamValueType_UInt32: inVisit.template operator()<uint32_t>(); return true;
    case MF::kParamValueType_Int64: inVisit.template operator()<int64_t>(); return true;
    case MF::kParamValueType_UInt64: inVisit.template operator()<uint64_t>(); return true;
    case MF::kParamValueType_Float: inVisit.template operator()<float>(); return true;
    case MF::kParamValueType_Double: inVisit.template operator()<double>(); return true;
    case MF::kParamValueType_Bool: inVisit.template operator()<bool>(); return true;
    case MF::kParamValueType_BinaryData: inVisit.template operator()<MF::BinaryData>(); return true;
    case MF::kParamValueType_Point: inVisit.template operator()<MF::PointValue>(); return true;
    }
    return false;
}

/// The parameter as the filter describes it. A parameter without a value type holds binary data, so that
/// the parameters keep the filter's indexes.
ParamSpec SpecOf(IVideoFilter& inFilter, uint32_t inIndex)
{
    ParamSpec spec;
    const auto make = [&]<class T>() {
        MF::ParamValue<T> value;
        inFilter.GetParamDefaultValue(inIndex, value);
        // The spec must exist before the range is asked for, since the filter writes the range
        // straight into the spec's own minimum and maximum.
        spec = ParamSpec::Of<T>(inFilter.GetParamDescription(inIndex), value.GetValue(),
                                uint32_t(inFilter.GetParamControlType(inIndex)));
        // The range starts as the whole of T, for filters that give none.
        inFilter.GetParamValidRange(inIndex, *spec.mMinimum, *spec.mMaximum);
        // Binary data can only be blended by the filter's own object. Without one, the parameter
        // holds each keyframe's value until the next.
        if constexpr (std::is_same_v<T, MF::BinaryData>)
            spec.WithArbData(inFilter.GetArbitraryData(inIndex));
    };
    // Skipping such a parameter would shift the later ones: with three parameters and no type for
    // index 1, the filter's index 2 would end up at index 1 of the component.
    if (!VisitValueType(MF::ParamValueType(inFilter.GetParamValueKind(inIndex)), make))
        make.template operator()<MF::BinaryData>();
    return spec;
}

std::shared_ptr<ComponentImpl> NewComponent(const zumcore::utility::ImmutableString& inMatchName,
                                            zumcore::utility::WideString inDisplayName,
                                            std::weak_ptr<ComponentChainImpl> inChain = {})
{
    return MakeShared<ComponentImpl>(std::move(inChain), inMatchName.View(), std::move(inDisplayName));
}

/// The filter's component, made in inChain or in none; the filter gets its parameters.
std::shared_ptr<ComponentImpl> MakeFilterComponent(Ref<IVideoFilter> inFilter,
                                                   std::weak_ptr<ComponentChainImpl> inChain)
{
    ZUM_CONTRACT(inFilter);
    auto component = NewComponent(inFilter->GetMatchName(), inFilter->GetDisplayName(), std::move(inChain));
    std::vector<Ref<IComponentParam>> params;
    const uint32_t count = inFilter->GetNumParams();
    params.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
        params.push_back(CreateComponentParam(SpecOf(*inFilter, index), component));
    // Must come before SetParams, which moves the vector away. Both sides get references to the
    // same parameters, so an edit made through the component is what the filter reads.
    inFilter->SetParameterVector(ComponentParamVector(params.begin(), params.end()));
    component->SetParams(std::move(params));
    // Last, because the move empties inFilter, which the steps above still use.
    component->SetVideoFilter(std::move(inFilter));
    return component;
}

} // namespace

Ref<IComponent> CreateVideoFilterComponent(Ref<IVideoFilter> inFilter)
{
    // An empty chain reference: the component stands alone.
    return Ref<IComponent>(MakeFilterComponent(std::move(inFilter), {}));
}

Ref<IComponent> AddVideoFilterComponent(const Ref<IComponentOwner>& inOwner, Ref<IVideoFilter> inFilter)
{
    ZUM_CONTRACT(inOwner);
    auto chain = ImplOf<ComponentChainImpl>(inOwner->GetComponentChain());
    // Built before the lock is taken, so the calls into the filter run without it and the lock
    // covers just the change to the chain.
    auto component = MakeFilterComponent(std::move(inFilter), chain);
    ScopedWriteLock lock("BE::ComponentFactory::AddVideoFilterComponent");
    chain->Append(component);
    return Ref<IComponent>(std::move(component));
}

Ref<IComponent> CreateOfflineVideoFilterComponent(const zumcore::utility::ImmutableString& inMatchName,
                                                  uint32_t inFilterKind,
                                                  const std::vector<OfflineComponentParam>& inParams)
{
    // Without a filter there is nothing the kind would change.
    static_cast<void>(inFilterKind);
    // There is no filter to ask for a display name, so the match name serves as both.
    auto component =
        NewComponent(inMatchName, zumcore::utility::WideString(inMatchName.View().begin(), inMatchName.View().end()));
    std::vector<Ref<IComponentParam>> params;
    params.reserve(inParams.size());
    for (const OfflineComponentParam& param : inParams)
    {
        const bool known = VisitValueType(param.mValueType, [&]<class T>() {
            // Each parameter gets no name and the default value of its type: 0 for numbers, false
            // for bool.
            params.push_back(CreateComponentParam(ParamSpec::Of<T>({}, T{}), component));
        });
        // A type that names nothing fails here and is not passed over, as a gap would shift the
        // parameters after it.
        ZUM_CONTRACT(known);
    }
    component->SetParams(std::move(params));
    return Ref<IComponent>(std::move(component));
}

} // namespace BE::ComponentFactory

#include "Src/BackgroundAnalysis/ProviderRegistry.h"

#include "Platform/Core/ClassFactory.h"

#include <mutex>

namespace ML {

namespace {

/// The class identifier the application registered for one feature's provider. Registration may come while
/// analyses ask for providers on other threads, so the identifier is guarded.
template <class Interface>
class ProviderRegistry
{
public:
    static ProviderRegistry& Get()
    {
        static auto* sRegistry = new ProviderRegistry;
        return *sRegistry;
    }

    void Register(const zumcore::utility::Guid& inClassID)
    {
        std::lock_guard lock(mMutex);
        mClassID = inClassID;
    }

    zumcore::utility::Guid GetClassID() const
    {
        std::lock_guard lock(mMutex);
        return mClassID;
    }

    /// A new provider of the registered class; empty when there is none or it does not answer the interface.
    /// Other failures of the class's creator reach the caller.
    zumcore::classref::InterfaceRef<Interface> CreateProvider() const
    {
        zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> instance;
        try
        {
            instance = zumcore::classref::CreateClassInstanceRef(GetClassID());
        }
        catch (const zumcore::classref::exClassNotFound&)
        {
            return {};
        }
        return zumcore::classref::InterfaceRef<Interface>(std::move(instance));
    }

private:
    mutable std::mutex mMutex;
    zumcore::utility::Guid mClassID{};
};

} // namespace

namespace AutoReframe {

void RegisterAutoReframeAPIProvider(const zumcore::utility::Guid& inClassID)
{
    ProviderRegistry<IAutoReframeAPIProvider>::Get().Register(inClassID);
}

zumcore::utility::Guid GetAutoReframeAPIProviderClassID()
{
    return ProviderRegistry<IAutoReframeAPIProvider>::Get().GetClassID();
}

zumcore::classref::InterfaceRef<IAutoReframeAPIProvider> GetAutoReframeAPIProvider()
{
    return ProviderRegistry<IAutoReframeAPIProvider>::Get().CreateProvider();
}

} // namespace AutoReframe

namespace SemanticAutoTone {

void RegisterAutoToneAPIProvider(const zumcore::utility::Guid& inClassID)
{
    ProviderRegistry<ISemanticAutoToneAPIProvider>::Get().Register(inClassID);
}

zumcore::utility::Guid GetAutoToneAPIProviderClassID()
{
    return ProviderRegistry<ISemanticAutoToneAPIProvider>::Get().GetClassID();
}

zumcore::classref::InterfaceRef<ISemanticAutoToneAPIProvider> GetAutoToneAPIProvider()
{
    return ProviderRegistry<ISemanticAutoToneAPIProvider>::Get().CreateProvider();
}

} // namespace SemanticAutoTone

namespace FaceDetection {

void RegisterFaceDetectionAPIProvider(const zumcore::utility::Guid& inClassID)
{
    ProviderRegistry<IFaceDetectionAPIProvider>::Get().Register(inClassID);
}

zumcore::utility::Guid GetFaceDetectionAPIProviderClassID()
{
    return ProviderRegistry<IFaceDetectionAPIProvider>::Get().GetClassID();
}

zumcore::classref::InterfaceRef<IFaceDetectionAPIProvider> GetFaceDetectionAPIProvider()
{
    return ProviderRegistry<IFaceDetectionAPIProvider>::Get().CreateProvider();
}

} // namespace FaceDetection

} // namespace ML

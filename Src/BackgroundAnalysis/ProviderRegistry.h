#pragma once
// The registered analysis providers. Each call makes a new provider instance; empty when no class is
// registered, the class factory does not know it, or its object does not answer the interface.

#include "API/Inc/Filter/AnalysisProviders.h"

namespace ML::AutoReframe {
zumcore::utility::Guid GetAutoReframeAPIProviderClassID();
/// [any thread]
zumcore::classref::InterfaceRef<IAutoReframeAPIProvider> GetAutoReframeAPIProvider();
} // namespace ML::AutoReframe

namespace ML::SemanticAutoTone {
zumcore::utility::Guid GetAutoToneAPIProviderClassID();
zumcore::classref::InterfaceRef<ISemanticAutoToneAPIProvider> GetAutoToneAPIProvider();
} // namespace ML::SemanticAutoTone

namespace ML::FaceDetection {
zumcore::utility::Guid GetFaceDetectionAPIProviderClassID();
zumcore::classref::InterfaceRef<IFaceDetectionAPIProvider> GetFaceDetectionAPIProvider();
} // namespace ML::FaceDetection

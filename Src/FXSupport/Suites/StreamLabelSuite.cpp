/*
 * Lets an effect type declare stream labels and lets a running effect ask whether the current
 * render carries a given one. Adding and clearing act on the module and so hold for the whole
 * effect type, while the match reads the label from the single effect reference.
 */
#include "Src/FXSupport/Suites/StreamLabelSuite.h"

#include "Platform/Base/ImmutableString.h"
#include "Src/FXSupport/Suites/ModuleWideCall.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

namespace ML {

namespace {

using ModuleRef = zumcore::classref::InterfaceRef<FXVideoFilterModule>;

KX_Err SDKCallback_AddStreamLabel(KX_ProgressInfo inEffectRef, const char* inLabel)
{
    return ModuleWideHostCall("ML::`anonymous-namespace'::SDKCallback_AddStreamLabel", inEffectRef, Required(inLabel),
                              [&](const ModuleRef& inModule) {
                                  // A module that is gone throws here: a label that cannot be kept is no success.
                                  inModule->AddStreamLabel(zumcore::utility::ImmutableString::Create(inLabel));
                              });
}

KX_Err SDKCallback_KX_ClearStreamLabels(KX_ProgressInfo inEffectRef)
{
    // As when adding, a module that is gone throws at the arrow, so clearing is not silently
    // skipped.
    return ModuleWideHostCall("ML::`anonymous-namespace'::SDKCallback_KX_ClearStreamLabels", inEffectRef,
                              [&](const ModuleRef& inModule) { inModule->ClearStreamLabels(); });
}

KX_Err SDKCallback_CurrentRenderMatchesStreamLabel(KX_ProgressInfo inEffectRef, const char* inLabel,
                                                   KX_Boolean* outMatches)
{
    // Only the reference's own label is compared; the labels declared on the module are not
    // consulted, so declaring one does not by itself make it match.
    return HostCall("ML::`anonymous-namespace'::SDKCallback_CurrentRenderMatchesStreamLabel", inEffectRef,
                    Required(inLabel, outMatches), [&](FXEffectReference& inEffect) {
                        const bool matches =
                            inEffect.GetStreamLabel() == zumcore::utility::ImmutableString::Create(inLabel);
                        *outMatches = matches ? 1 : 0;
                    });
}

const SuiteRegistration kStreamLabelSuites[] = {
    {kEffectStreamLabelSuite, 1, &kEffectStreamLabelSuite1},
};

} // namespace

// The order of the entries must follow the members of the table type, as they are matched by
// position.
const KX_EffectStreamLabelSuite1 kEffectStreamLabelSuite1 = {
    &SDKCallback_AddStreamLabel,
    &SDKCallback_KX_ClearStreamLabels,
    &SDKCallback_CurrentRenderMatchesStreamLabel,
};

int32_t RegisterEffectStreamLabelSuite()
{
    return RegisterSuites(kStreamLabelSuites);
}

} // namespace ML

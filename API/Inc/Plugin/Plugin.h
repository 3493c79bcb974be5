/* Everything a plug-in author includes: the effect API, the legacy SDK and the GPU filter entry. Plain C, also
 * valid C++, self-contained. */
#ifndef VANTREL_PLUGIN_PLUGIN_H
#define VANTREL_PLUGIN_PLUGIN_H

#include "DrawingSuites.h"
#include "EffectBlur.h"
#include "EffectExtras.h"
#include "EffectGraphicSuites.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectPrivateSuites.h"
#include "EffectProtocol.h"
#include "EffectSampling.h"
#include "EffectSuites.h"
#include "EffectTransfer.h"
#include "EffectWorld.h"
#include "GPUFilter.h"
#include "LegacySDK.h"
#include "PluginBase.h"

#endif

#pragma once
// Match names of the effects that the host and the renderer know by name. Match names compare by identity of
// their interned text, so everything that tests for one of these effects compares with these constants.
// They are built when the platform library loads; do not read them from static initialisers of this library.

#include "Platform/Base/ImmutableString.h"
#include "Platform/Graphics/GraphicsMatchNames.h"

namespace ML {

// Intrinsic effects.
extern const zumcore::utility::ImmutableString kMatchnameMotion;
extern const zumcore::utility::ImmutableString kMatchnameOpacity;

// The capsule; the layers and groups of a graphic are in GraphicsMatchNames.h.
extern const zumcore::utility::ImmutableString kMatchnameCapsule;

// Effects with behaviour of their own in the host.
extern const zumcore::utility::ImmutableString kMatchnameMask;
extern const zumcore::utility::ImmutableString kMatchnameProcamp;
extern const zumcore::utility::ImmutableString kMatchnameQuellor;
extern const zumcore::utility::ImmutableString kMatchnameSevrin;
extern const zumcore::utility::ImmutableString kMatchnameAutoReframe;
extern const zumcore::utility::ImmutableString kMatchnameSubjectSelectMask;
extern const zumcore::utility::ImmutableString kZatimMatchName;

// Localisation keys of the analysis effects' names, as the progress panel shows them.
inline constexpr const char* kAutoReframeLocID = "$$$/Pellmark/VTRL/AutoReframe/ProgressCategoryName=Auto Reframe";
inline constexpr const char* kSevrinColorAutoColorLocID = "$$$/Pellmark/MediaLayer/Vantrel/Sevrin/AutoColor=Auto Color";
inline constexpr const char* kSubjectSelectMaskLocID = "$$$/Talvio/SubjectSelectMask/Name=Subject Select Mask";

// Effects for spherical video, which the renderer renders outside the usual exclusions.
extern const zumcore::utility::ImmutableString kMatchnameVRChromaLeaks;
extern const zumcore::utility::ImmutableString kMatchnameVRChromaticAberration;
extern const zumcore::utility::ImmutableString kMatchnameVRColorGradient;
extern const zumcore::utility::ImmutableString kMatchnameVRDenoise;
extern const zumcore::utility::ImmutableString kMatchnameVRDigitalGlitch;
extern const zumcore::utility::ImmutableString kMatchnameVRFractalNoise;
extern const zumcore::utility::ImmutableString kMatchnameVRGaussianBlur;
extern const zumcore::utility::ImmutableString kMatchnameVRGlow;
extern const zumcore::utility::ImmutableString kMatchnameVRGradientWipe;
extern const zumcore::utility::ImmutableString kMatchnameVRIrisWipe;
extern const zumcore::utility::ImmutableString kMatchnameVRLightLeaks;
extern const zumcore::utility::ImmutableString kMatchnameVRLightRays;
extern const zumcore::utility::ImmutableString kMatchnameVRMobius;
extern const zumcore::utility::ImmutableString kMatchnameVRProject2D;
extern const zumcore::utility::ImmutableString kMatchnameVRRandomBlocks;
extern const zumcore::utility::ImmutableString kMatchnameVRRotateSphere;
extern const zumcore::utility::ImmutableString kMatchnameVRSharpen;
extern const zumcore::utility::ImmutableString kMatchnameVRSphericalBlur;
extern const zumcore::utility::ImmutableString kMatchnameVRProjection;

} // namespace ML

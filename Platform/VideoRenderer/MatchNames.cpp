/*
 * Interns the match names of the known effects, one constant for each, so that later tests can
 * compare identities instead of letters. The constants are built in the order written here, but
 * their order relative to other source files of the library is not defined.
 */
#include "Platform/VideoRenderer/MatchNames.h"

namespace ML {

using zumcore::utility::ImmutableString;

// NOLINTBEGIN(cert-err58-cpp): interned as the library loads, where only a failed allocation throws
const ImmutableString kMatchnameMotion{"FX.Vantrel Motion"};
// The text is what counts, not the constant's name: changing one letter or space makes a different
// match name that no longer equals the one interned from the old text.
const ImmutableString kMatchnameOpacity{"FX.Vantrel Opacity"};

const ImmutableString kMatchnameCapsule{"FX.Vantrel Capsule"};

const ImmutableString kMatchnameMask{"FX.Vantrel Mask"};
const ImmutableString kMatchnameProcamp{"FX.Vantrel Procamp"};
const ImmutableString kMatchnameQuellor{"FX.Vantrel Quellor"};
const ImmutableString kMatchnameSevrin{"FX.Vantrel Sevrin"};
// The name for comparison, apart from kAutoReframeLocID, which is the key of the displayed name; a
// translation must not touch this one.
const ImmutableString kMatchnameAutoReframe{"FX.Vantrel Auto Reframe"};
const ImmutableString kMatchnameSubjectSelectMask{"FX.Vantrel Subject Select Mask"};
// Breaks the kMatchname pattern of its neighbours, so a search for that prefix misses it.
const ImmutableString kZatimMatchName{"FX.Vantrel Zatim"};

const ImmutableString kMatchnameVRChromaLeaks{"FX.Vantrel VR Chroma Leaks"};
const ImmutableString kMatchnameVRChromaticAberration{"FX.Vantrel VR Chromatic Aberration"};
const ImmutableString kMatchnameVRColorGradient{"FX.Vantrel VR Color Gradient"};
const ImmutableString kMatchnameVRDenoise{"FX.Vantrel VR Denoise"};
const ImmutableString kMatchnameVRDigitalGlitch{"FX.Vantrel VR Digital Glitch"};
const ImmutableString kMatchnameVRFractalNoise{"FX.Vantrel VR Fractal Noise"};
const ImmutableString kMatchnameVRGaussianBlur{"FX.Vantrel VR Gaussian Blur"};
const ImmutableString kMatchnameVRGlow{"FX.Vantrel VR Glow"};
const ImmutableString kMatchnameVRGradientWipe{"FX.Vantrel VR Gradient Wipe"};
const ImmutableString kMatchnameVRIrisWipe{"FX.Vantrel VR Iris Wipe"};
const ImmutableString kMatchnameVRLightLeaks{"FX.Vantrel VR Light Leaks"};
const ImmutableString kMatchnameVRLightRays{"FX.Vantrel VR Light Rays"};
const ImmutableString kMatchnameVRMobius{"FX.Vantrel VR Mobius"};
// Easily mixed up with VR Projection at the end of this list; the texts differ, so the two never
// compare equal.
const ImmutableString kMatchnameVRProject2D{"FX.Vantrel VR Project 2D"};
const ImmutableString kMatchnameVRRandomBlocks{"FX.Vantrel VR Random Blocks"};
const ImmutableString kMatchnameVRRotateSphere{"FX.Vantrel VR Rotate Sphere"};
const ImmutableString kMatchnameVRSharpen{"FX.Vantrel VR Sharpen"};
const ImmutableString kMatchnameVRSphericalBlur{"FX.Vantrel VR Spherical Blur"};
const ImmutableString kMatchnameVRProjection{"FX.Vantrel VR Projection"};
// NOLINTEND(cert-err58-cpp)

} // namespace ML

#pragma once
// The records the program monitor hands an effect instance with its on-screen events. The plug-in sees
// narrowed copies of them in the event-extra record; the built-in handles read them as they come.

#include <cstdint>

namespace ML {

/// A click or drag; in and out.
struct FXHostMouseEvent
{
    uint32_t mFlags = 0; ///< KX_MouseFlag_... on clicks and drags; bit values 2 and 4 lock a drag's x or y
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mField12 = 0;
    uint32_t mModifiers = 0; ///< KX_Modifier_... and the host's own bits
    uint64_t mKeep[4] = {};  ///< the plug-in's values, kept between a click and its drags
    uint8_t mByte56 = 0;
    uint8_t mByte57 = 0;
};

/// A cursor query; mCursor is the answer, in the host's cursor numbering (FXHostCursor).
struct FXHostCursorEvent
{
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mModifiers = 0;
    int32_t mCursor = 0;
};

struct FXHostKeyEvent
{
    uint32_t mField0 = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mKeyCode = 0; ///< virtual-key codes, negated for the arrow keys
    uint32_t mModifiers = 0;
};

/// A rotation or pinch of the trackpad; mAmount is the angle in degrees or the scale change (0 = none).
struct FXGestureValues
{
    double mFirst = 0.0;
    double mSecond = 0.0;
    double mAmount = 0.0;
};

/// Cursors of the host's numbering that the built-in handles answer.
enum FXHostCursor : int32_t
{
    kHostCursor_None = 0,
    kHostCursor_Anchor = 12,
    kHostCursor_ScaleFirst = 21,  ///< 21, 22, 25, 27: scale handles by their direction on the screen
    kHostCursor_RotateFirst = 28, ///< 28 to 35: the rotation ring by angle
    kHostCursor_PathKeyframe = 80,
    kHostCursor_PathTangent = 81,
    kHostCursor_PathConvert = 82, ///< keyframe or tangent with modifier 0x100: switches the interpolation
    kHostCursor_AnchorOnly = 83,  ///< the anchor with modifier 0x800: moves without the layer
};

/// Modifier bits the built-in handles read.
enum : uint32_t
{
    kModifier_Convert = 0x100,    ///< switches interpolation; snaps the anchor
    kModifier_Constrain = 0x200,  ///< one axis; corners keep the aspect; nudges by 10
    kModifier_AnchorOnly = 0x800, ///< moves the anchor alone
};

} // namespace ML

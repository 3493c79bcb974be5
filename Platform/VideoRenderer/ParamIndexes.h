/*
 * Compile-time constants that turn a parameter's meaning into its position in an effect's
 * parameter list, with no run-time code or state. Shared layouts in the detail namespaces carry
 * the numbers: one flat set for Motion, groups and sub-groups, and one template for the layers of
 * a graphic, which shifts its run of parameters by however many come first. The public names of
 * those effects are aliases, so a change to a shared layout moves every effect built on it. The
 * lists from Opacity on stand outside that scheme and spell out their own numbers.
 */
#pragma once
// Positions of parameters in the parameter lists of the effects that the host and the renderer know by name.
// Every layout is defined here once; the effects that carry these match names declare their parameters in
// this order.

#include <cstdint>

namespace ML {

// Motion, graphic groups and sub-groups share one transform layout, so that code which positions a layer
// reads any of the three alike; Motion answers every graphics lookup as a group does.
namespace detail {
// Positions run from zero without a gap. Inserting one renumbers all that follow, so the parameter
// declarations of Motion and of both kinds of group have to change in the same step.
inline constexpr uint32_t kTransform_PositionIndex = 0;
// Height comes before width, the reverse of the usual x, y order: a pair read by position has the
// vertical factor at 1 and the horizontal one at 2.
inline constexpr uint32_t kTransform_ScaleHeightIndex = 1;
inline constexpr uint32_t kTransform_ScaleWidthIndex = 2;
inline constexpr uint32_t kTransform_ScaleUniformIndex = 3;
inline constexpr uint32_t kTransform_RotationIndex = 4;
// The anchor is 5 here but at offset 6 in LayerTransformLayout, where opacity takes offset 5.
// Reading a clip layer's anchor through this constant would fetch its opacity.
inline constexpr uint32_t kTransform_AnchorIndex = 5;
/// Motion's anti-flicker; in the groups, a float of their own.
inline constexpr uint32_t kTransform_ExtraIndex = 6;
// The pins take 7 to 13, the same offsets as in LayerTransformLayout: one entry precedes them in
// each layout that the other lacks, the extra one here and opacity there. The edges go left, top,
// right, bottom, then come the parent's width, height and rotation.
inline constexpr uint32_t kTransform_PinToLeftIndex = 7;
inline constexpr uint32_t kTransform_PinToTopIndex = 8;
inline constexpr uint32_t kTransform_PinToRightIndex = 9;
inline constexpr uint32_t kTransform_PinToBottomIndex = 10;
inline constexpr uint32_t kTransform_PinParentWidthIndex = 11;
inline constexpr uint32_t kTransform_PinParentHeightIndex = 12;
inline constexpr uint32_t kTransform_PinParentRotationIndex = 13;
// A count and not a position: one past the last index, 13 + 1 = 14. It is a literal, so adding a
// parameter means raising it by hand.
inline constexpr uint32_t kTransform_NumOfParameters = 14;
} // namespace detail

// Aliases instead of numbers keep Motion in step with the groups: its position and a group's
// position are both 0 through the same constant. Giving one of them a number of its own would
// break code that reads any of the three alike.
inline constexpr uint32_t kMotionFilter_PositionIndex = detail::kTransform_PositionIndex;
inline constexpr uint32_t kMotionFilter_ScaleHeightIndex = detail::kTransform_ScaleHeightIndex;
inline constexpr uint32_t kMotionFilter_ScaleWidthIndex = detail::kTransform_ScaleWidthIndex;
inline constexpr uint32_t kMotionFilter_ScaleUniformIndex = detail::kTransform_ScaleUniformIndex;
inline constexpr uint32_t kMotionFilter_RotationIndex = detail::kTransform_RotationIndex;
inline constexpr uint32_t kMotionFilter_AnchorIndex = detail::kTransform_AnchorIndex;
// This slot, 6, is the one whose meaning differs between Motion and the groups, so code shared by
// the three must know which effect it has before it uses the value.
inline constexpr uint32_t kMotionFilter_AntiFlickerFilterIndex = detail::kTransform_ExtraIndex;
// The count includes the pins, although no Motion name is defined for positions 7 to 13: it is 14,
// not 7.
inline constexpr uint32_t kMotionFilter_NumOfParameters = detail::kTransform_NumOfParameters;

inline constexpr uint32_t kGraphicGroupFilter_PositionIndex = detail::kTransform_PositionIndex;
// The groups say vertical and horizontal where Motion says height and width: VScale is the scale
// height at 1, HScale the scale width at 2.
inline constexpr uint32_t kGraphicGroupFilter_VScaleIndex = detail::kTransform_ScaleHeightIndex;
inline constexpr uint32_t kGraphicGroupFilter_HScaleIndex = detail::kTransform_ScaleWidthIndex;
inline constexpr uint32_t kGraphicGroupFilter_ScaleLockIndex = detail::kTransform_ScaleUniformIndex;
inline constexpr uint32_t kGraphicGroupFilter_RotationIndex = detail::kTransform_RotationIndex;
inline constexpr uint32_t kGraphicGroupFilter_AnchorIndex = detail::kTransform_AnchorIndex;
// The names jump from the anchor at 5 to this pin at 7. The float at 6 has no group name but still
// takes a place in the list, so the pins must not be closed up.
inline constexpr uint32_t kGraphicGroupFilter_PinToLeftParamIndex = detail::kTransform_PinToLeftIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinToTopParamIndex = detail::kTransform_PinToTopIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinToRightParamIndex = detail::kTransform_PinToRightIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinToBottomParamIndex = detail::kTransform_PinToBottomIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinParentWidthParamIndex = detail::kTransform_PinParentWidthIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinParentHeightParamIndex = detail::kTransform_PinParentHeightIndex;
inline constexpr uint32_t kGraphicGroupFilter_PinParentRotationParamIndex = detail::kTransform_PinParentRotationIndex;

// The same set as the group's, name for name and value for value, so code written for one can read
// the other while both remain aliases of the same constants.
inline constexpr uint32_t kGraphicSubGroupFilter_PositionIndex = detail::kTransform_PositionIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_VScaleIndex = detail::kTransform_ScaleHeightIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_HScaleIndex = detail::kTransform_ScaleWidthIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_ScaleLockIndex = detail::kTransform_ScaleUniformIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_RotationIndex = detail::kTransform_RotationIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_AnchorIndex = detail::kTransform_AnchorIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinToLeftParamIndex = detail::kTransform_PinToLeftIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinToTopParamIndex = detail::kTransform_PinToTopIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinToRightParamIndex = detail::kTransform_PinToRightIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinToBottomParamIndex = detail::kTransform_PinToBottomIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinParentWidthParamIndex = detail::kTransform_PinParentWidthIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinParentHeightParamIndex = detail::kTransform_PinParentHeightIndex;
inline constexpr uint32_t kGraphicSubGroupFilter_PinParentRotationParamIndex =
    detail::kTransform_PinParentRotationIndex;

// A layer of a graphic: its transform, opacity and pinning, in the order below, after the parameters that
// make its content.
namespace detail {
// First is the position of the layer's position parameter, in other words the number of parameters
// declared before the transform. Each member adds a fixed offset to it, so one list serves Text
// with First = 2, Shape with First = 3 and the clip layer with First = 0. Offsets must stay
// distinct and without gaps, and a member inserted here shifts the later ones in all three.
template <uint32_t First>
struct LayerTransformLayout
{
    static constexpr uint32_t kPositionIndex = First;
    static constexpr uint32_t kVScaleIndex = First + 1;
    static constexpr uint32_t kHScaleIndex = First + 2;
    static constexpr uint32_t kScaleLockIndex = First + 3;
    static constexpr uint32_t kRotationIndex = First + 4;
    // Opacity stands between rotation and anchor, unlike in the flat transform layout. Offsets 0
    // to 4 agree in both, so a mix-up of the two layouts shows only at 5 and 6.
    static constexpr uint32_t kOpacityIndex = First + 5;
    static constexpr uint32_t kAnchorIndex = First + 6;
    static constexpr uint32_t kPinToLeftIndex = First + 7;
    static constexpr uint32_t kPinToTopIndex = First + 8;
    static constexpr uint32_t kPinToRightIndex = First + 9;
    static constexpr uint32_t kPinToBottomIndex = First + 10;
    static constexpr uint32_t kPinParentWidthIndex = First + 11;
    static constexpr uint32_t kPinParentHeightIndex = First + 12;
    static constexpr uint32_t kPinParentRotationIndex = First + 13;
    // One past the last transform parameter, and so the place of the marker that closes the group
    // in Text and Shape. It must stay the last offset plus one, or that marker would fall on a pin
    // or leave a hole.
    static constexpr uint32_t kEnd = First + 14;
};
} // namespace detail

// Text: the document, then the transform between the two ends of its group.
inline constexpr uint32_t kTextFilter_DocumentParamIndex = 0;
// The two ends of the group are parameters themselves and take a position each, which is why the
// layer layout begins one past this. The list comes out as document 0, start 1, transform 2 to 15,
// end 16.
inline constexpr uint32_t kTextFilter_TransformGroupStartParamIndex = 1;
namespace detail {
using TextLayerLayout = LayerTransformLayout<kTextFilter_TransformGroupStartParamIndex + 1>;
} // namespace detail
inline constexpr uint32_t kTextFilter_PositionIndex = detail::TextLayerLayout::kPositionIndex;
inline constexpr uint32_t kTextFilter_VScaleIndex = detail::TextLayerLayout::kVScaleIndex;
inline constexpr uint32_t kTextFilter_HScaleIndex = detail::TextLayerLayout::kHScaleIndex;
inline constexpr uint32_t kTextFilter_ScaleLockIndex = detail::TextLayerLayout::kScaleLockIndex;
inline constexpr uint32_t kTextFilter_RotationIndex = detail::TextLayerLayout::kRotationIndex;
// First is 2, so opacity is 2 + 5 = 7 and the anchor after it is 8.
inline constexpr uint32_t kTextFilter_OpacityIndex = detail::TextLayerLayout::kOpacityIndex;
inline constexpr uint32_t kTextFilter_AnchorIndex = detail::TextLayerLayout::kAnchorIndex;
inline constexpr uint32_t kTextFilter_PinToLeftParamIndex = detail::TextLayerLayout::kPinToLeftIndex;
inline constexpr uint32_t kTextFilter_PinToTopParamIndex = detail::TextLayerLayout::kPinToTopIndex;
inline constexpr uint32_t kTextFilter_PinToRightParamIndex = detail::TextLayerLayout::kPinToRightIndex;
inline constexpr uint32_t kTextFilter_PinToBottomParamIndex = detail::TextLayerLayout::kPinToBottomIndex;
inline constexpr uint32_t kTextFilter_PinParentWidthParamIndex = detail::TextLayerLayout::kPinParentWidthIndex;
inline constexpr uint32_t kTextFilter_PinParentHeightParamIndex = detail::TextLayerLayout::kPinParentHeightIndex;
inline constexpr uint32_t kTextFilter_PinParentRotationParamIndex = detail::TextLayerLayout::kPinParentRotationIndex;
// 2 + 14 = 16. It follows from the start index, so another parameter before the group moves it
// without an edit here.
inline constexpr uint32_t kTextFilter_TransformGroupEndParamIndex = detail::TextLayerLayout::kEnd;

// Shape: the path and its style, then the transform between the two ends of its group.
inline constexpr uint32_t kShapeFilter_PathParamIndex = 0;
// Shape has two parameters of content against Text's one, so each transform position is one higher
// than the Text position of the same name: opacity is 8 against 7, the anchor 9 against 8. Code
// that handles both kinds has to pick its constants by the effect.
inline constexpr uint32_t kShapeFilter_StyleParamIndex = 1;
// Counted by hand after path 0 and style 1. A further content parameter must raise this number;
// the transform and the end of the group then follow by themselves.
inline constexpr uint32_t kShapeFilter_TransformGroupStartParamIndex = 2;
namespace detail {
using ShapeLayerLayout = LayerTransformLayout<kShapeFilter_TransformGroupStartParamIndex + 1>;
} // namespace detail
inline constexpr uint32_t kShapeFilter_PositionIndex = detail::ShapeLayerLayout::kPositionIndex;
inline constexpr uint32_t kShapeFilter_VScaleIndex = detail::ShapeLayerLayout::kVScaleIndex;
inline constexpr uint32_t kShapeFilter_HScaleIndex = detail::ShapeLayerLayout::kHScaleIndex;
inline constexpr uint32_t kShapeFilter_ScaleLockIndex = detail::ShapeLayerLayout::kScaleLockIndex;
inline constexpr uint32_t kShapeFilter_RotationIndex = detail::ShapeLayerLayout::kRotationIndex;
inline constexpr uint32_t kShapeFilter_OpacityIndex = detail::ShapeLayerLayout::kOpacityIndex;
inline constexpr uint32_t kShapeFilter_AnchorIndex = detail::ShapeLayerLayout::kAnchorIndex;
inline constexpr uint32_t kShapeFilter_PinToLeftParamIndex = detail::ShapeLayerLayout::kPinToLeftIndex;
inline constexpr uint32_t kShapeFilter_PinToTopParamIndex = detail::ShapeLayerLayout::kPinToTopIndex;
inline constexpr uint32_t kShapeFilter_PinToRightParamIndex = detail::ShapeLayerLayout::kPinToRightIndex;
inline constexpr uint32_t kShapeFilter_PinToBottomParamIndex = detail::ShapeLayerLayout::kPinToBottomIndex;
inline constexpr uint32_t kShapeFilter_PinParentWidthParamIndex = detail::ShapeLayerLayout::kPinParentWidthIndex;
inline constexpr uint32_t kShapeFilter_PinParentHeightParamIndex = detail::ShapeLayerLayout::kPinParentHeightIndex;
inline constexpr uint32_t kShapeFilter_PinParentRotationParamIndex = detail::ShapeLayerLayout::kPinParentRotationIndex;
// 3 + 14 = 17, right after the parent rotation pin at 16.
inline constexpr uint32_t kShapeFilter_TransformGroupEndParamIndex = detail::ShapeLayerLayout::kEnd;

// Clip layer of a graphic: the transform alone.
namespace detail {
using ClipLayerLayout = LayerTransformLayout<0>;
} // namespace detail
// With nothing before the transform, First is 0 and the parameters cover 0 to 13. There are no
// group markers, so kEnd gets no public name here.
inline constexpr uint32_t kClipFilter_PositionIndex = detail::ClipLayerLayout::kPositionIndex;
inline constexpr uint32_t kClipFilter_VScaleIndex = detail::ClipLayerLayout::kVScaleIndex;
inline constexpr uint32_t kClipFilter_HScaleIndex = detail::ClipLayerLayout::kHScaleIndex;
inline constexpr uint32_t kClipFilter_ScaleLockIndex = detail::ClipLayerLayout::kScaleLockIndex;
inline constexpr uint32_t kClipFilter_RotationIndex = detail::ClipLayerLayout::kRotationIndex;
inline constexpr uint32_t kClipFilter_OpacityIndex = detail::ClipLayerLayout::kOpacityIndex;
// The anchor is 6, although this list starts at 0 as Motion's does. Motion's anchor is 5 and its 6
// is the anti-flicker, so the two sets cannot stand in for each other.
inline constexpr uint32_t kClipFilter_AnchorIndex = detail::ClipLayerLayout::kAnchorIndex;
inline constexpr uint32_t kClipFilter_PinToLeftParamIndex = detail::ClipLayerLayout::kPinToLeftIndex;
inline constexpr uint32_t kClipFilter_PinToTopParamIndex = detail::ClipLayerLayout::kPinToTopIndex;
inline constexpr uint32_t kClipFilter_PinToRightParamIndex = detail::ClipLayerLayout::kPinToRightIndex;
inline constexpr uint32_t kClipFilter_PinToBottomParamIndex = detail::ClipLayerLayout::kPinToBottomIndex;
inline constexpr uint32_t kClipFilter_PinParentWidthParamIndex = detail::ClipLayerLayout::kPinParentWidthIndex;
inline constexpr uint32_t kClipFilter_PinParentHeightParamIndex = detail::ClipLayerLayout::kPinParentHeightIndex;
inline constexpr uint32_t kClipFilter_PinParentRotationParamIndex = detail::ClipLayerLayout::kPinParentRotationIndex;

// Opacity: the opacity in percent, then the blend mode.
inline constexpr uint32_t kOpacityFilter_NumOfParameters = 2;

// Procamp.
inline constexpr uint32_t kProcampFilter_BrightnessIndex = 0;
inline constexpr uint32_t kProcampFilter_ContrastIndex = 1;
inline constexpr uint32_t kProcampFilter_HueIndex = 2;
inline constexpr uint32_t kProcampFilter_SaturationIndex = 3;
inline constexpr uint32_t kProcampFilter_SplitIndex = 4;
// The last index plus one, 4 + 1 = 5; it has to be raised by hand with any addition.
inline constexpr uint32_t kProcampFilter_NumOfParameters = 5;

// Auto Reframe: the user's controls, the effective transform, then what the analysis writes and its state.
inline constexpr uint32_t kAutoReframeFilter_AnalyzeButtonIndex = 0;
inline constexpr uint32_t kAutoReframeFilter_MotionPresetIndex = 1;
inline constexpr uint32_t kAutoReframeFilter_AdjustFramingCheckboxIndex = 2;
// The effective transform starts at 3 but does not follow the shared layout: it has a single
// scale, at 4, and no width. Adding 3 to a kTransform_ position therefore works only for position
// and scale height; for rotation it gives 4 + 3 = 7, which is the anchor here.
inline constexpr uint32_t kAutoReframeFilter_PositionIndex = 3;
inline constexpr uint32_t kAutoReframeFilter_ScaleHeightIndex = 4;
inline constexpr uint32_t kAutoReframeFilter_ScaleUniformIndex = 5;
inline constexpr uint32_t kAutoReframeFilter_RotationIndex = 6;
inline constexpr uint32_t kAutoReframeFilter_AnchorIndex = 7;
// Position occurs three times in this list: effective at 3, generated at 8 and the user's at 10.
// Scale does likewise at 4, 9 and 11, so a reader must choose by whose value it wants.
inline constexpr uint32_t kAutoReframeFilter_GeneratedPositionIndex = 8;
inline constexpr uint32_t kAutoReframeFilter_GeneratedScaleIndex = 9;
inline constexpr uint32_t kAutoReframeFilter_UserPositionIndex = 10;
inline constexpr uint32_t kAutoReframeFilter_UserScaleOverrideIndex = 11;
inline constexpr uint32_t kAutoReframeFilter_UserStaticTransformIndex = 12;
// The highest position named for this effect. No count constant goes with the list, so its length
// cannot be taken from here.
inline constexpr uint32_t kAutoReframeFilter_TrackItemParamsHashIndex = 13;

// Sevrin: the basic correction's automatic controls, the auto tone's state, then the values it blends.
inline constexpr uint32_t kSevrinFilter_BasicCorrectionAutoButtonIndex = 0;
inline constexpr uint32_t kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex = 1;
inline constexpr uint32_t kSevrinFilter_AutoToneActiveParamIndex = 2;
inline constexpr uint32_t kSevrinFilter_AutoToneProgressParamIndex = 3;
inline constexpr uint32_t kSevrinFilter_AutoToneAnalyticsDataParamIndex = 4;
// The values run without a break from temperature at 5 to blacks at 13, nine in all. A parameter
// inserted among them would shift the rest and break any walk over the range.
inline constexpr uint32_t kSevrinFilter_AutoToneTemperatureParamIndex = 5;
inline constexpr uint32_t kSevrinFilter_AutoToneTintParamIndex = 6;
inline constexpr uint32_t kSevrinFilter_AutoToneSaturationParamIndex = 7;
inline constexpr uint32_t kSevrinFilter_AutoToneExposureParamIndex = 8;
inline constexpr uint32_t kSevrinFilter_AutoToneContrastParamIndex = 9;
inline constexpr uint32_t kSevrinFilter_AutoToneHighlightsParamIndex = 10;
inline constexpr uint32_t kSevrinFilter_AutoToneShadowsParamIndex = 11;
inline constexpr uint32_t kSevrinFilter_AutoToneWhitesParamIndex = 12;
inline constexpr uint32_t kSevrinFilter_AutoToneBlacksParamIndex = 13;

} // namespace ML

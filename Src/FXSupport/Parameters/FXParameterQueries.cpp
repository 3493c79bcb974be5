// What the project asks of a parameter's definition.

#include "Src/FXSupport/Parameters/FXParameter.h"

#include <array>

namespace ML {

namespace {

/// The project's control kinds.
enum : int32_t
{
    kControlKind_Slider = 1,
    kControlKind_FixedSlider = 2,
    kControlKind_Angle = 3,
    kControlKind_Checkbox = 4,
    kControlKind_Color = 5,
    kControlKind_Point = 6,
    kControlKind_Popup = 7,
    kControlKind_FloatSlider = 8,
    kControlKind_Plain = 9,
    kControlKind_Fixed = 10,
    kControlKind_GroupStart = 11,
    kControlKind_GroupEnd = 12,
    kControlKind_Layer = 13,
    kControlKind_Timecode = 14,
    kControlKind_Button = 16,
    kControlKind_None = 17,
    kControlKind_Custom = 22,
};

constexpr std::array<int32_t, KX_Param_TIMECODE + 1> kControlKindOfType = {
    kControlKind_Layer,    kControlKind_Slider,     kControlKind_FixedSlider, kControlKind_Angle,
    kControlKind_Checkbox, kControlKind_Color,      kControlKind_Point,       kControlKind_Popup,
    kControlKind_None,     kControlKind_Plain,      kControlKind_FloatSlider, kControlKind_Custom,
    kControlKind_None,     kControlKind_GroupStart, kControlKind_GroupEnd,    kControlKind_Button,
    kControlKind_Timecode,
};

// Plug-in group types 1 to 14 are the project's codes as they are; 15 to 21 lie three below the project's.
constexpr uint32_t kLastUnshiftedGroupType = 14;
constexpr uint32_t kLastGroupType = 21;
constexpr uint32_t kGroupTypeShift = 3;

} // namespace

int32_t FXParameter::GetParamControlKind() const
{
    if (mParam.ui_flags & KX_ParamUIFlag_FORCE_CONTROL)
        return kControlKind_Fixed;
    const int32_t type = mParam.param_type;
    if (type < 0 || type >= static_cast<int32_t>(kControlKindOfType.size()))
        return kControlKind_None;
    if (type == KX_Param_ARBITRARY_DATA &&
        (mParam.ui_flags & (KX_ParamUIFlag_ARB_CONTROL_A | KX_ParamUIFlag_ARB_CONTROL_B)))
        return kControlKind_Plain;
    return kControlKindOfType[static_cast<size_t>(type)];
}

uint32_t FXParameter::GetGroupParamType() const
{
    if (mGroupParamType <= kLastUnshiftedGroupType)
        return mGroupParamType;
    if (mGroupParamType <= kLastGroupType)
        return mGroupParamType + kGroupTypeShift;
    return 0;
}

bool FXParameter::IsEnabled() const
{
    return !(mParam.ui_flags & KX_ParamUIFlag_DISABLED);
}

bool FXParameter::IsVisible() const
{
    return !(mParam.ui_flags & KX_ParamUIFlag_INVISIBLE);
}

bool FXParameter::IsCollapsed() const
{
    return (mParam.flags & KX_ParamFlag_START_COLLAPSED) != 0;
}

} // namespace ML

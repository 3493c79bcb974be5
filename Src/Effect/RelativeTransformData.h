#pragma once
// One relative move, scale or rotation that a plug-in asks for; the host's handler on the effect instance applies
// it. A plain 16-byte value.

#include "API/Inc/Filter/Export.h"

#include <cstdint>
#include <functional>

namespace ML {

/// Kinds of relative transform.
enum : uint32_t
{
    kRelativeTransform_Translate = 1,
    kRelativeTransform_Scale = 2,
    kRelativeTransform_Rotate = 3,
};

class VANTREL_EXPORT RelativeTransformData
{
public:
    RelativeTransformData();
    /// A rotation: the angle, no second value.
    RelativeTransformData(uint32_t inID, float inValue);
    RelativeTransformData(uint32_t inID, float inX, float inY);
    /// inFlags are passed through from a scale request.
    RelativeTransformData(uint32_t inID, float inX, float inY, uint32_t inFlags);
    ~RelativeTransformData(); // NOLINT(performance-trivially-destructible): exported, its destructor stays out of line

    uint32_t GetId() const;
    uint32_t GetFlags() const;
    void GetAngle(float& outAngle) const;
    void GetScaleXandY(float& outX, float& outY) const;
    void GetTranslateXandY(float& outX, float& outY) const;

private:
    uint32_t mID = 0;
    uint32_t mFlags = 0;
    float mFirst = 0.0f;
    float mSecond = 0.0f;
};

/// What the host installs on an effect instance to apply relative transforms.
using RelativeTransformHandler = std::function<void(RelativeTransformData)>;

} // namespace ML

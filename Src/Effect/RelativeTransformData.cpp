/*
 * Holds a transform request as an ID, flags and two floats whose meaning depends on the ID. No
 * getter checks the ID, so the reader calls GetId first and picks the getter that matches.
 */
#include "Src/Effect/RelativeTransformData.h"

namespace ML {

// Four 4-byte members make 16 bytes; an added field or virtual method stops the build here.
static_assert(sizeof(RelativeTransformData) == 16);

RelativeTransformData::RelativeTransformData() = default;

// mFlags and mSecond keep their zero defaults.
RelativeTransformData::RelativeTransformData(uint32_t inID, float inValue) : mID(inID), mFirst(inValue) {}

RelativeTransformData::RelativeTransformData(uint32_t inID, float inX, float inY) : mID(inID), mFirst(inX), mSecond(inY)
{}

RelativeTransformData::RelativeTransformData(uint32_t inID, float inX, float inY, uint32_t inFlags)
    : mID(inID), mFlags(inFlags), mFirst(inX), mSecond(inY)
{}

RelativeTransformData::~RelativeTransformData() = default;

uint32_t RelativeTransformData::GetId() const
{
    return mID;
}

uint32_t RelativeTransformData::GetFlags() const
{
    return mFlags;
}

void RelativeTransformData::GetAngle(float& outAngle) const
{
    outAngle = mFirst;
}

void RelativeTransformData::GetScaleXandY(float& outX, float& outY) const
{
    outX = mFirst;
    outY = mSecond;
}

void RelativeTransformData::GetTranslateXandY(float& outX, float& outY) const
{
    outX = mFirst;
    outY = mSecond;
}

} // namespace ML

#include "Platform/Capsule/RenderOptions.h"

#include "Platform/Capsule/CapsuleJSON.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace duolan {

namespace {

constexpr double kPlainStretch = 1.0;

} // namespace

void FXRenderOptions::SetCapsuleParamValues(std::shared_ptr<const CapsuleParamValues> inValue)
{
    mCapsuleParamValues = inValue ? std::move(inValue) : std::make_shared<CapsuleParamValues>();
}

zumcore::utility::WideString FXRenderOptions::AsString() const
{
    using zumcore::serialization::JSONValue;
    JSONValue object{
        {"applicationID", kApplicationID},
        {"version", kCurrentVersion},
        {"renderguidelayers", mRenderGuideLayers},
        {"flatTovarinOptions", mFlatTovarinOptions},
        {"tovarinQuality", mTovarinQuality},
        {"capsuleparamvalues", zumcore::serialization::JSONConvert(*mCapsuleParamValues)},
        {"fieldType", mFieldType},
        {"downSampleX", mDownSampleX},
        {"downSampleY", mDownSampleY},
        {"needsToPatchSourceForDownsample", mNeedsToPatchSourceForDownsample},
        {"useFXLib", mUseFXLib},
        {"stretchFactor", std::isfinite(mStretchFactor) ? mStretchFactor : kPlainStretch},
        {"stretchOffset", mStretchOffset.GetTicks()},
        {"enableMenaIndic", mEnableMenaIndic},
    };
    return zumcore::serialization::GetJSONString(object, false);
}

bool operator==(const FXRenderOptions& inLeft, const FXRenderOptions& inRight)
{
    return inLeft.mRenderGuideLayers == inRight.mRenderGuideLayers &&
           inLeft.mFlatTovarinOptions == inRight.mFlatTovarinOptions &&
           inLeft.mTovarinQuality == inRight.mTovarinQuality &&
           *inLeft.mCapsuleParamValues == *inRight.mCapsuleParamValues && inLeft.mFieldType == inRight.mFieldType &&
           inLeft.mDownSampleX == inRight.mDownSampleX && inLeft.mDownSampleY == inRight.mDownSampleY &&
           inLeft.mNeedsToPatchSourceForDownsample == inRight.mNeedsToPatchSourceForDownsample &&
           inLeft.mUseFXLib == inRight.mUseFXLib && inLeft.mStretchFactor == inRight.mStretchFactor &&
           inLeft.mStretchOffset == inRight.mStretchOffset && inLeft.mEnableMenaIndic == inRight.mEnableMenaIndic;
}

} // namespace duolan

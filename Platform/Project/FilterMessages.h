#pragma once
// Messages about effect instances that the project's user interface listens for on an instance's station, or on
// its sequence's: a rename, the results of a tracker, the parameter values of a colour match. The instance posts;
// the application's listeners, on the user-interface thread, decide what to do with them. Every message carries
// copies of its values, so a poster may free what it built them from as soon as the post returns.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/WideString.h"
#include "Platform/Core/Message.h"
#include "Platform/Project/VideoFilter.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace BE {

/// Asks whatever listens to the instance's station to show the instance under a new name. Delivered on the
/// user-interface thread.
class FilterSetEffectInstanceNameMessage : public zumcore::messaging::MessageImpl<FilterSetEffectInstanceNameMessage>
{
public:
    FilterSetEffectInstanceNameMessage(zumcore::classref::InterfaceRef<IVideoFilter> inFilter,
                                       zumcore::utility::WideString inName)
        : mFilter(std::move(inFilter)), mName(std::move(inName))
    {}

    const zumcore::classref::InterfaceRef<IVideoFilter>& GetFilter() const { return mFilter; }
    const zumcore::utility::WideString& GetName() const { return mName; }

private:
    zumcore::classref::InterfaceRef<IVideoFilter> mFilter;
    zumcore::utility::WideString mName;
};

} // namespace BE

namespace ML {

using BinaryKeyframe = MF::Keyframe<MF::BinaryData>;
using BinaryKeyframeVector = MF::KeyframeVector<BinaryKeyframe>;

/// The two keyframes a tracker ends with, for one binary parameter of the effect.
class TrackingCompleteMessage : public zumcore::messaging::MessageImpl<TrackingCompleteMessage>
{
public:
    TrackingCompleteMessage(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                            zumcore::classref::InterfaceRef<BE::IComponentParam> inParam, const BinaryKeyframe& inFirst,
                            const BinaryKeyframe& inSecond)
        : mSequence(std::move(inSequence)), mParam(std::move(inParam)), mFirst(inFirst), mSecond(inSecond)
    {}

    /// Empty when the effect's sequence was gone.
    const zumcore::classref::InterfaceRef<BE::ISequence>& GetSequence() const { return mSequence; }
    const zumcore::classref::InterfaceRef<BE::IComponentParam>& GetParam() const { return mParam; }
    const BinaryKeyframe& GetFirstKeyframe() const { return mFirst; }
    const BinaryKeyframe& GetSecondKeyframe() const { return mSecond; }

private:
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    zumcore::classref::InterfaceRef<BE::IComponentParam> mParam;
    BinaryKeyframe mFirst;
    BinaryKeyframe mSecond;
};

/// Keyframes a running tracker has found so far. Copies of the message share one keyframe vector.
class TrackingProgressMessage : public zumcore::messaging::MessageImpl<TrackingProgressMessage>
{
public:
    TrackingProgressMessage(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                            zumcore::classref::InterfaceRef<BE::IComponentParam> inParam,
                            boost::shared_ptr<const BinaryKeyframeVector> inKeyframes, bool inFlag)
        : mSequence(std::move(inSequence)), mParam(std::move(inParam)), mKeyframes(std::move(inKeyframes)),
          mFlag(inFlag)
    {}

    const zumcore::classref::InterfaceRef<BE::ISequence>& GetSequence() const { return mSequence; }
    const zumcore::classref::InterfaceRef<BE::IComponentParam>& GetParam() const { return mParam; }
    /// Never null; in the order the tracker reported them.
    const BinaryKeyframeVector& GetKeyframes() const { return *mKeyframes; }
    /// Passed through from the tracker; its listeners give it its meaning.
    bool GetFlag() const { return mFlag; }

private:
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    zumcore::classref::InterfaceRef<BE::IComponentParam> mParam;
    boost::shared_ptr<const BinaryKeyframeVector> mKeyframes;
    bool mFlag;
};

/// The parameter values a colour match computed, for the application to apply to the effect. Each parameter
/// of GetParams has its keyframe in the vector of its value type; the vectors keep the parameters' order.
class ColorMatchSetParamsMessage : public zumcore::messaging::MessageImpl<ColorMatchSetParamsMessage>
{
public:
    struct Keyframes
    {
        boost::shared_ptr<const MF::KeyframeVector<MF::Keyframe<bool>>> mBool;
        boost::shared_ptr<const MF::KeyframeVector<MF::Keyframe<int>>> mInt;
        boost::shared_ptr<const MF::KeyframeVector<MF::Keyframe<double>>> mDouble;
        boost::shared_ptr<const BinaryKeyframeVector> mBinary;
    };

    ColorMatchSetParamsMessage(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                               zumcore::utility::WideString inText,
                               std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>> inParams,
                               Keyframes inKeyframes)
        : mSequence(std::move(inSequence)), mText(std::move(inText)), mParams(std::move(inParams)),
          mKeyframes(std::move(inKeyframes))
    {}

    const zumcore::classref::InterfaceRef<BE::ISequence>& GetSequence() const { return mSequence; }
    /// The plug-in's text, as it gave it.
    const zumcore::utility::WideString& GetText() const { return mText; }
    const std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>>& GetParams() const { return mParams; }
    /// Never null.
    const Keyframes& GetKeyframes() const { return mKeyframes; }

private:
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    zumcore::utility::WideString mText;
    std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>> mParams;
    Keyframes mKeyframes;
};

} // namespace ML

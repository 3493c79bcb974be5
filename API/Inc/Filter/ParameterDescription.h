#pragma once
// What lists of plug-ins show about an effect's parameters, taken from the definitions the plug-in gave when it
// was set up.

#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/Unknown.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace ML {

/// One parameter, in the project's terms: its values are of the type the project keeps for it.
struct ParameterDescription
{
    std::string mName; ///< UTF-8
    std::string mType; ///< the kind of control, such as "float slider" or "popup"
    /// The valid range; empty for data that has none.
    boost::shared_ptr<MF::ParamValueBase> mMinimum;
    boost::shared_ptr<MF::ParamValueBase> mMaximum;
    boost::shared_ptr<MF::ParamValueBase> mDefault;
};

struct IFilterParameterDescriptions : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6c1e0f52, 0x93d4, 0x4b7a, 0x8e, 0x21, 0x5f,
                                                 0x0a,       0x3c,   0x77,   0xd9, 0x14};

    /// Replaces outParameters by the effect's parameters in the project's order (the input layer is not one),
    /// setting the effect up first if need be, which loads its library. False, with outParameters empty, when
    /// the effect does not set up. [main thread]
    virtual bool DescribeParameters(std::vector<ParameterDescription>& outParameters) = 0;
};

} // namespace ML

#pragma once
// What a legacy transition's frame fetch needs during one plug-in call: the two sources the call is about and
// how to make their frames. It is registered under a callback instance ID, which the plug-in hands back to the
// fetch, for the length of the call only.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Legacy/FilterCall.h"

#include <cstdint>
#include <limits>

namespace ML {

class TransitionCallbackData final : public zumcore::classref::Unknown
{
public:
    static constexpr zumcore::utility::Guid kIID{0x51b41734, 0x40ae, 0x4841, 0xab, 0xaa, 0x92,
                                                 0xe3,       0x59,   0x90,   0x34, 0xde};

    enum Mode : uint32_t
    {
        kMode_Setup = 0,  ///< the sources are track items, rendered by the fetch
        kMode_Render = 1, ///< the sources come with the renderer's objects for them
    };

    struct Values
    {
        Mode mMode = kMode_Setup;
        zumcore::classref::InterfaceRef<BE::ITrackItem> mFirstSource;
        zumcore::classref::InterfaceRef<BE::ITrackItem> mSecondSource;
        zumcore::classref::InterfaceRef<SubTreeRender> mFirstRenderObject;
        zumcore::classref::InterfaceRef<SubTreeRender> mSecondRenderObject;
        /// Setup: the transition's start; render: the sequence time of the request.
        zummediatypes::TickTime mTime;
        /// No rate until one is set.
        zummediatypes::FrameRate mFrameRate{std::numeric_limits<int64_t>::max()};
        uint32_t mWidth = 0;
        uint32_t mHeight = 0;
        float mScale = 1.0f;
        bool mFields = false;       ///< times count fields
        bool mSquarePixels = false; ///< fetched frames are made with square pixels
    };

    static zumcore::classref::InterfaceRef<TransitionCallbackData> Create(Values inValues)
    {
        return zumcore::classref::InterfaceRef<TransitionCallbackData>(
            zumcore::classref::MakeShared<TransitionCallbackData>(std::move(inValues)));
    }

    explicit TransitionCallbackData(Values inValues) : mValues(std::move(inValues)) {}

    const Values& Get() const { return mValues; }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<TransitionCallbackData>(this, inIID);
    }

private:
    const Values mValues;
};

} // namespace ML

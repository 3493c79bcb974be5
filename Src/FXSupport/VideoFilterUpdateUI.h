#pragma once
// One parameter's pending user-interface changes: which of its aspects the plug-in changed since the controls
// were last refreshed. The effect reference keeps one per component parameter.

#include "API/Inc/Support/InterfaceRef.h"

#include <cstdint>

namespace BE {
struct IComponentParam;
} // namespace BE

namespace ML {

class VideoFilterUpdateUI
{
public:
    /// The aspects of a control that can change, one mark each.
    enum Change : uint32_t
    {
        kChange_Enabled,
        kChange_Visibility,
        kChange_ControlSize,
        kChange_Name,
        kChange_SliderRange,
        kChange_Value,
        kChange_PopupChoices,
        kChangeCount
    };

    VideoFilterUpdateUI() = default;
    explicit VideoFilterUpdateUI(zumcore::classref::InterfaceRef<BE::IComponentParam> inParam)
        : mParam(std::move(inParam))
    {}
    VideoFilterUpdateUI(const VideoFilterUpdateUI&) = default;
    VideoFilterUpdateUI& operator=(const VideoFilterUpdateUI&) = default;
    // Polymorphic because the messages that carry the list copy it as records of their own kind.
    virtual ~VideoFilterUpdateUI() = default;

    const zumcore::classref::InterfaceRef<BE::IComponentParam>& GetParam() const { return mParam; }
    void SetParam(zumcore::classref::InterfaceRef<BE::IComponentParam> inParam) { mParam = std::move(inParam); }

    bool IsMarked(Change inChange) const { return mMarks[inChange] != 0; }
    void Mark(Change inChange) { mMarks[inChange] = 1; }
    void ClearMarks()
    {
        for (auto& mark : mMarks)
            mark = 0;
    }

private:
    zumcore::classref::InterfaceRef<BE::IComponentParam> mParam;
    uint8_t mMarks[kChangeCount] = {};
};

} // namespace ML

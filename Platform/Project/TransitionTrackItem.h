#pragma once
// Transitions in a sequence: the track item that carries a transition from the end of one clip into the next,
// with the settings of a legacy transition kept on it, and the roles that the parameters of an effect used as a
// transition play for those settings.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/VideoTransition.h"

#include <cstdint>
#include <vector>

namespace BE {

/// What a parameter of a transition effect stands for among a legacy transition's settings. The codes are
/// stored with projects.
enum TransitionParamRole : uint32_t
{
    kTransitionParamRole_None = 0,
    kTransitionParamRole_FirstPoint = 2,
    kTransitionParamRole_SecondPoint = 3,
    kTransitionParamRole_ThirdPoint = 4,
    kTransitionParamRole_Width = 5,
    kTransitionParamRole_Color = 6,
    kTransitionParamRole_Flag = 7,
    /// The direction, as the parameter's value.
    kTransitionParamRole_Direction = 8,
    /// Which direction bit means which direction value: eight 4-bit entries, lowest first, each the value plus
    /// one, or 15 for a direction the effect does not offer.
    kTransitionParamRole_DirectionMap = 9,
};

/// The project's own facts about a component parameter, beside what the effect described.
struct IComponentParamPrivate : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x79c305b3, 0x2625, 0x44ca, 0x99, 0xab, 0x43,
                                                 0xaa,       0xac,   0x8f,   0xfa, 0xc3};

    /// kTransitionParamRole_None until set. [any thread]
    virtual TransitionParamRole GetTransitionRole() const = 0;
    /// Set when the parameter's component is made for a transition. [main thread]
    virtual void SetTransitionRole(TransitionParamRole inRole) = 0;
};

/// A track item of type kTrackItemType_Transition. It keeps the settings of a legacy transition; each setter
/// makes an action that changes nothing until it runs. It answers ITrackItem and IExecutor.
struct IVideoTransitionTrackItem : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5b0f7f0e, 0x6a3c, 0x4f4e, 0x9d, 0x52, 0x1e,
                                                 0x6c,       0x2b,   0x7a,   0x90, 0x3d};

    virtual Ref<IAction> CreateSetFirstPointAction(const zumcore::geom::PointT<float>& inPoint) = 0;
    virtual Ref<IAction> CreateSetSecondPointAction(const zumcore::geom::PointT<float>& inPoint) = 0;
    virtual Ref<IAction> CreateSetThirdPointAction(const zumcore::geom::PointT<float>& inPoint) = 0;
    virtual Ref<IAction> CreateSetWidthAction(float inWidth) = 0;
    virtual Ref<IAction> CreateSetColorAction(const uint8_t (&inRedGreenBlue)[3]) = 0;
    virtual Ref<IAction> CreateSetFlagAction(bool inFlag) = 0;
    virtual Ref<IAction> CreateSetDirectionMasksAction(std::vector<uint8_t> inMasks) = 0;

    /// The settings as they stand: the points, width, colour, flag and direction masks. [any thread]
    virtual VideoTransitionSettings GetTransitionSettings() const = 0;

    /// Puts the transition in the item's sequence. An effect used as a transition is also attached to the
    /// item, as a filter is to its clip, with a component of its parameters in the item's chain. Once for each
    /// item. [main thread]
    virtual void SetTransition(Ref<IVideoTransition> inTransition) = 0;
};

/// A new transition item of inDuration from inStart on video track inTrackIndex of the sequence, between the
/// clips before and after it. The track does not list it: it lives while its holders keep it. An empty
/// sequence, a track index out of range or a duration that is not positive breaks the input contract.
/// [main thread]
Ref<IVideoTransitionTrackItem> CreateVideoTransitionTrackItem(const Ref<ISequence>& inSequence, size_t inTrackIndex,
                                                              zummediatypes::TickTime inStart,
                                                              zummediatypes::TickTime inDuration);

} // namespace BE

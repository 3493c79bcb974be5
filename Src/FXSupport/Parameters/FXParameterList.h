#pragma once
// The parameters of one effect plug-in, in the plug-in's numbering: entry 0 is the input layer, entry i the
// plug-in's parameter i. The project numbers the same parameters from 0 without the input layer, so host
// parameter h is entry h + 1.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "API/Inc/Plugin/EffectExtras.h"
#include "Src/FXSupport/Parameters/FXParameter.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace ML {

/// Collects the edits of one plug-in call, one compound action per host parameter. [the caller's thread]
class FXParamEditSink
{
public:
    virtual void AppendAction(uint32_t inHostIndex, zumcore::classref::InterfaceRef<BE::IAction> inAction) = 0;

protected:
    ~FXParamEditSink() = default;
};

/// The module's list is filled during parameter set-up; every effect instance works on its own copy under its
/// lock. No lock of its own.
class FXParameterList
{
public:
    using ParamPtr = boost::shared_ptr<FXParameter>;
    using ComponentParams = std::span<const BE::Ref<BE::IComponentParam>>;

    /// Plug-ins number their parameters from 1 up, a few hundred at most. A larger index comes from a broken
    /// record, and would grow the list by that much.
    static constexpr int32_t kMaxParamIndex = 16383;
    /// Index that AddParam reads as "after the last entry".
    static constexpr int32_t kAppendIndex = -1;

    FXParameterList() = default;
    /// A deep copy: every parameter is copied with its texts and handles. [instance thread]
    FXParameterList(const FXParameterList& inOther);
    FXParameterList& operator=(const FXParameterList&) = delete;
    virtual ~FXParameterList();

    /// Adds entry 0, the layer "Input Layer". [set-up thread]
    void AddInputLayer();
    /// Stores a definition the plug-in adds at entry inIndex (kAppendIndex appends). An ID of 0 is stored as the
    /// index, and the plug-in's record keeps its 0; a layer's default is settled in the plug-in's record.
    /// 513 for an index below kAppendIndex, an explicit 0 (the input layer's place) or one past kMaxParamIndex;
    /// 0 otherwise. [set-up thread]
    KX_Err AddParam(int32_t inIndex, KX_ParamDef* ioDefinition, FXParameter::ArbDataRef inArbData,
                    int32_t inTransitionInputIndex);
    /// Drops every entry; the accumulated flags stay. [set-up thread]
    void Clear();

    uint32_t GetAccumulatedFlags() const { return mAccumulatedFlags; }
    bool HasUnrecognizedParamType() const { return mHasUnrecognizedType; }
    /// Whether an entry was left empty: the plug-in skipped an index while adding out of order. A set-up that
    /// ends so fails, or every later call would meet the hole. [set-up thread]
    bool HasMissingParams() const;
    /// Sets the group type of the group start before the n-th entry (n = -1: the last entry); 516 when there
    /// is no such group start.
    KX_Err SetGroupParamType(int32_t inIndex, uint32_t inGroupType);

    /// Fills outRecords[i] with entry i's value at inTime and the slot after the last with null. The component
    /// parameters are those of the host parameters, one each. A record that could not be made stays null.
    /// Throws what a checkout throws, having released what it filled. [instance thread]
    void FillInParamValues(const zummediatypes::TickTime& inTime, ComponentParams inParams,
                           const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer, KX_ParamDef** outRecords);
    /// Turns every value the plug-in marked as changed into a compound action of its host parameter, appended
    /// to ioPending even when it holds nothing. [instance thread]
    void UpdateParamValues(const zummediatypes::TickTime& inTime, ComponentParams inParams, uint32_t inWidth,
                           uint32_t inHeight, KX_ParamDef* const* inRecords, FXParamEditSink& ioPending);
    /// Releases what FillInParamValues put into the records and the records themselves. [instance thread]
    void ReleaseParamDefs(KX_ParamDef** ioRecords) noexcept;
    /// Releases what a record the plug-in checked out holds; a record of no parameter is left alone.
    void CheckinParamDef(KX_ParamDef* ioRecord) noexcept;

    /// By host index: entry inHostIndex + 1; -1 gives the input layer. Out of range: an empty pointer.
    ParamPtr GetParameter(int32_t inHostIndex) const;
    /// By host index; out of range they answer the neutral values: control kind and group type 17, ID 0,
    /// false, nothing.
    int32_t GetParamControlKind(int32_t inHostIndex) const;
    uint32_t GetGroupParamType(int32_t inHostIndex) const;
    int32_t GetParamID(int32_t inHostIndex) const;
    bool IsParamEnabled(int32_t inHostIndex) const;
    bool IsParamVisible(int32_t inHostIndex) const;
    bool IsParamCollapsed(int32_t inHostIndex) const;
    void ApplyValueAsDefault(int32_t inHostIndex);
    /// The number of host parameters: entries without the input layer.
    int32_t GetNumParams() const { return mNumParams - 1; }

    /// By entry index, within the list.
    FXParameter::ArbDataRef GetParamArbData(int32_t inEntry) const;
    /// Merges the plug-in's updated definition of an entry; 513 for an entry outside the list.
    KX_Err SetParamDef(int32_t inEntry, const KX_ParamDef& inDefinition, FXParamUIChanges& ioChanges);
    /// Gives the project the ranges entry inEntry (1 or more) now declares; an edit goes to ioPending.
    void UpdateParamUI(int32_t inEntry, const BE::Ref<BE::IComponentParam>& inParam, FXParamEditSink& ioPending);

    // Default handles of point parameters on the monitor: a circle with a cross at the point, hit, dragged and
    // drawn here. inParams are the host parameters (entry i uses element i - 1); inEffect is the caller's copy
    // of the effect reference, whose current time the calls may move. [user-interface thread]

    /// Whether the mouse hits a point handle at inTime; remembers the entry for the drags that follow.
    bool ClickPointParam(const zummediatypes::TickTime& inTime, ComponentParams inParams,
                         const KX_MouseEventInfo& inMouse, FXEffectReference& ioEffect, bool inIsMotion, bool inIsText,
                         bool inIsShape);
    /// Moves the point of the entry the last click took to the mouse; ioDragStart is the click's point. The
    /// keyframe edit goes to ioPending. Nothing without a click that took an entry.
    void DragPointParam(const zummediatypes::TickTime& inTime, ComponentParams inParams,
                        const KX_MouseEventInfo& inMouse, FXEffectReference& ioEffect,
                        zumcore::geom::PointT<int32_t>& ioDragStart, FXParamEditSink& ioPending, bool inIsMotion);
    /// Whether a keyframe of a point parameter lies under the mouse, at any time; names the parameter and the
    /// keyframe's time.
    bool HitTestPointParam(ComponentParams inParams, const KX_MouseEventInfo& inMouse, FXEffectReference& ioEffect,
                           bool inIsMotion, BE::Ref<BE::IComponentParam>& outParam, zummediatypes::TickTime& outTime);
    /// Draws the handles of the visible, enabled point parameters into the drawing.
    void DrawPointParams(const zummediatypes::TickTime& inTime, ComponentParams inParams, FXEffectReference& ioEffect,
                         PK_DrawingRef inDrawing, bool inIsMotion, bool inIsGraphicGroup, bool inIsText,
                         bool inIsShape);

private:
    /// The entry of host index inHostIndex, when it is a parameter of the plug-in's own; else null.
    FXParameter* FindHostParam(int32_t inHostIndex) const;
    void CheckComponentParams(ComponentParams inParams, const char* inFunction, int inLine) const;

    int32_t mNumParams = 0;
    std::vector<ParamPtr> mParams;
    bool mHasUnrecognizedType = false;
    uint32_t mAccumulatedFlags = 0;
    /// The entry whose point handle the last click took; 0 for none. The user-interface thread sets it outside
    /// the instance lock while a render thread may copy the list for a clone.
    std::atomic<int32_t> mSelectedPointParam{0};
};

} // namespace ML

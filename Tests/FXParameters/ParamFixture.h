#pragma once
// Plug-in definitions and a keyframed effect in a real project, for the parameter tests.

#include "Src/FXSupport/Parameters/FXParameterList.h"

#include "Platform/Memory/Memory.h"
#include "Platform/Project/SequenceBuilder.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace FXParameterTests {

using BE::Ref;
using zummediatypes::TickTime;

inline TickTime Seconds(double inSeconds)
{
    return TickTime(static_cast<int64_t>(inSeconds * static_cast<double>(zummediatypes::kTicksPerSecond)));
}

inline constexpr int32_t kOne = 65536; // 1.0 in 16.16

/// A definition as a plug-in fills it in.
inline KX_ParamDef Definition(KX_ParamType inType, std::string_view inName, int32_t inID = 0)
{
    KX_ParamDef definition{};
    definition.param_type = inType;
    definition.id = inID;
    std::memcpy(definition.name, inName.data(), std::min(inName.size(), sizeof(definition.name)));
    return definition;
}

/// Arbitrary data as a plug-in keeps it: a memory handle holding the flat bytes.
class HandleArbData final : public BE::IVideoFilterArbData
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IVideoFilterArbData>(this, inIID);
    }
    void Dispose(Handle inHandle) override
    {
        ++mDisposed;
        TlDisposeHandle(reinterpret_cast<TlHandle>(inHandle));
    }
    void Copy(Handle inSource, Handle* outDestination) override
    {
        if (mCopyFails)
            return;
        auto copy = reinterpret_cast<TlHandle>(inSource);
        TlHandToHand(&copy);
        *outDestination = reinterpret_cast<Handle>(copy);
    }
    void Interpolate(const MF::BinaryData& inFirst, const MF::BinaryData&, double, MF::BinaryData& outValue) override
    {
        outValue = inFirst;
    }
    uint32_t Compare(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond) override
    {
        return inFirst == inSecond ? 0 : 1;
    }
    void Flatten(Handle inHandle, MF::BinaryData& outValue) override
    {
        const auto handle = reinterpret_cast<TlHandle>(inHandle);
        outValue = handle ? MF::BinaryData(*handle, static_cast<size_t>(TlGetHandleSize(handle))) : MF::BinaryData();
    }
    Handle Unflatten(const MF::BinaryData& inValue) override
    {
        return MakeHandle(std::string_view(reinterpret_cast<const char*>(inValue.GetData()), inValue.GetSize()));
    }
    zumcore::classref::InterfaceRef<IVideoFilterArbData> GetSharedFromThis() override
    {
        return zumcore::classref::InterfaceRef<IVideoFilterArbData>(GetWeakReference());
    }

    static Handle MakeHandle(std::string_view inBytes)
    {
        TlHandle handle = TlNewHandle(static_cast<uint32_t>(inBytes.size()));
        if (!inBytes.empty())
            std::memcpy(*handle, inBytes.data(), inBytes.size());
        return reinterpret_cast<Handle>(handle);
    }

    bool mCopyFails = false;
    int mDisposed = 0;
};

inline Ref<BE::IVideoFilterArbData> MakeArbData()
{
    return Ref<BE::IVideoFilterArbData>(zumcore::classref::MakeShared<HandleArbData>());
}

inline HandleArbData& Blender(const Ref<BE::IVideoFilterArbData>& inArbData)
{
    return *static_cast<HandleArbData*>(inArbData.Get());
}

inline MF::BinaryData Bytes(std::string_view inText)
{
    return MF::BinaryData(inText.data(), inText.size());
}

/// Collects edits as the instance does: one compound action per host parameter.
class EditCollector final : public ML::FXParamEditSink
{
public:
    void AppendAction(uint32_t inHostIndex, Ref<BE::IAction> inAction) override
    {
        mIndexes.push_back(inHostIndex);
        mActions.push_back(std::move(inAction));
    }

    /// Runs everything collected on the executor, as one edit.
    void Run(const Ref<BE::IExecutor>& inExecutor)
    {
        auto all = BE::CreateCompoundAction();
        for (const auto& action : mActions)
            all->AddAction(action);
        BE::ExecuteActionWithoutUndo(inExecutor, Ref<BE::IAction>(all), true);
    }

    std::vector<uint32_t> mIndexes;
    std::vector<Ref<BE::IAction>> mActions;
};

/// A clip in a one-track sequence with an effect whose parameters the test declares.
struct ProjectEffect
{
    explicit ProjectEffect(const std::vector<BE::ParamSpec>& inParams)
    {
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        mSequence = edit.GetSequence();
        auto media = BE::CreateMedia(BE::VideoMediaInfo(u"/media/beach.mp4", 1920, 1080,
                                                        zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / 25),
                                                        Seconds(10)));
        auto clip = BE::CreateMasterClip(mProject, u"Beach", media);
        auto component =
            BE::AddComponent(edit.AddClip(0, clip, {.mDuration = Seconds(8)}), "FX.Test", u"Test", inParams);
        for (size_t index = 0; index < component->GetParamCount(); ++index)
            mParams.push_back(component->GetParam(index));
    }

    /// Animates host parameter inIndex with keyframes at 0 s and 4 s.
    template <class T>
    void Animate(size_t inIndex, const T& inAtStart, const T& inAtFour)
    {
        Ref<BE::IComponentParamEditor> editor(mParams[inIndex]);
        auto all = BE::CreateCompoundAction();
        for (auto [time, value] : {std::pair{Seconds(0), inAtStart}, std::pair{Seconds(4), inAtFour}})
        {
            MF::Keyframe<T> key;
            key.SetTime(time.GetTicks());
            key.SetValue(value);
            all->AddAction(editor->CreateSetKeyframeAction(key, true));
        }
        BE::ExecuteActionWithoutUndo(Executor(), Ref<BE::IAction>(all), true);
    }

    template <class T>
    T ValueAt(size_t inIndex, TickTime inTime) const
    {
        MF::Keyframe<T> keyframe;
        mParams[inIndex]->GetValue(inTime, 0, keyframe);
        return keyframe.GetValue();
    }

    Ref<BE::IExecutor> Executor() const { return Ref<BE::IExecutor>(mSequence); }

    Ref<BE::IProject> mProject = BE::CreateProject(u"Demo");
    Ref<BE::ISequence> mSequence;
    std::vector<Ref<BE::IComponentParam>> mParams;
};

} // namespace FXParameterTests

#include "Host/RenderCommand.h"

#include "API/Inc/Filter/TransitionModule.h"
#include "Host/EffectChain.h"
#include "Host/ExitCodes.h"
#include "Host/FailureWatch.h"
#include "Host/OutputFile.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/TransitionTrackItem.h"
#include "Platform/Project/VideoTransition.h"
#include "Platform/System/Thread.h"
#include "Platform/VideoRenderer/MediaRenderer.h"

#include <boost/nowide/utf/convert.hpp>

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace VantrelHost {

namespace {

using zumcore::classref::InterfaceRef;
using FrameRef = InterfaceRef<MF::IVideoFrame>;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

/// What the importer assumes of a file that states no rate or size.
constexpr FrameRate kDefaultVideoRate{zummediatypes::kTicksPerSecond / 25};
constexpr FrameRate kDefaultAudioRate{zummediatypes::kTicksPerSecond / 48000};
constexpr zumcore::geom::RectT<int32_t> kDefaultFrameRect{0, 0, 1920, 1080};
/// Frames decoded but not yet written, for each render thread: enough to keep every thread busy while the
/// writer catches up, and a bound on memory whatever the clip's length.
constexpr int64_t kFramesInFlightPerThread = 2;
/// Memory that the frames between decoder and writer may take, whatever the number of cores: while a frame
/// renders it holds several full pictures (its own, the effect's worlds and the output).
constexpr int64_t kInFlightMemoryBudget = int64_t(384) << 20;
constexpr int64_t kPicturesHeldPerFrame = 4;
constexpr int64_t kBytesPerWorkPixel = 4;
constexpr int64_t kMinFramesInFlight = 2;
/// Heap blocks from this size on are mapped by themselves and returned to the system when freed.
constexpr int kReturnedBlockBytes = 4 << 20;
/// Frames between two progress lines.
constexpr int64_t kProgressInterval = 10;
/// The track the transition sits on: the outgoing clip's, from which it goes over to the clip above.
constexpr size_t kTransitionTrack = 0;

zumcore::utility::WideString ToWide(const std::string& inText)
{
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return zumcore::utility::WideString(wide.begin(), wide.end());
}

/// The input as the project sees it.
struct OpenedInput
{
    InterfaceRef<BE::IMedia> mMedia;
    InterfaceRef<ML::IVideoFrameSource> mFrames;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    FrameRate mFrameDuration = kDefaultVideoRate;
    zummediatypes::PixelAspectRatio mPixelAspectRatio{1, 1};
    int64_t mFrameCount = 0;
};

bool OpenInput(const std::filesystem::path& inPath, OpenedInput& outInput, std::string& outError)
{
    const auto fail = [&](const std::string& inWhat) {
        outError = inPath.string() + ": " + inWhat;
        return false;
    };
    InterfaceRef<ML::IMediaInfoFactory> factory(ML::ImporterFactory::Create());
    InterfaceRef<BE::IMediaInfo> info;
    int32_t streams = 0;
    const MF::BinaryData settings;
    const std::map<zumcore::utility::WideString, zumcore::utility::WideString> metadata;
    int32_t result = factory->GetMediaInfo(ToWide(inPath.string()), kDefaultVideoRate, kDefaultAudioRate,
                                           kDefaultFrameRect, zummediatypes::kPixelAspectRatio_Square, false, streams,
                                           info, settings, metadata, false, false);
    if (result < 0)
        return fail(ML::DescribeImporterResult(result));
    if (!info || !info->HasStream(MF::kMediaType_Video))
        return fail("the file has no video");
    const InterfaceRef<MF::ISource> source = info->GetStreamSource(MF::kMediaType_Video);
    outInput.mFrames = InterfaceRef<ML::IVideoFrameSource>(source);
    const InterfaceRef<BE::IVideoSource> video(source);
    if (!outInput.mFrames || !video)
        return fail("the file has no video");
    result = BE::MediaFactory::CreateFileMedia(info, settings, metadata, kDefaultVideoRate, false, true, -1, 0,
                                               outInput.mMedia);
    if (result < 0 || !outInput.mMedia)
        return fail("the file's media could not be made");
    outInput.mWidth = video->GetFrameRect().Width();
    outInput.mHeight = video->GetFrameRect().Height();
    outInput.mFrameDuration = video->GetFrameRate();
    if (outInput.mFrameDuration == zummediatypes::kFrameRate_Zero)
        outInput.mFrameDuration = kDefaultVideoRate;
    outInput.mPixelAspectRatio = video->GetPixelAspectRatio();
    outInput.mFrameCount = outInput.mFrames->GetFrameCount();
    if (outInput.mFrameCount <= 0 || outInput.mWidth <= 0 || outInput.mHeight <= 0)
        return fail("the file has no pictures");
    return true;
}

using PictureRef = std::unique_ptr<ML::DecodedPicture>;

/// One frame's pictures as decoded: the input's, and the second input's when the render goes over to it.
struct DecodedFrame
{
    PictureRef mFirst;
    PictureRef mSecond;
};

/// Pictures on their way from the decoder through the render threads, which convert and render them, to the
/// writer. Frames leave in the order
/// they came; at most mWindow of them are between decoder and writer at any time.
class FramePipeline
{
public:
    FramePipeline(int64_t inWindow, FailureWatch& inWatch) : mWindow(inWindow), mWatch(inWatch) {}

    /// Waits for room; false once the render stops. [decoder]
    bool WaitForRoom()
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mStopped || mInFlight < mWindow; });
        return !mStopped;
    }
    void PushDecoded(int64_t inIndex, DecodedFrame inPictures)
    {
        std::lock_guard lock(mMutex);
        mDecoded.emplace_back(inIndex, std::move(inPictures));
        ++mInFlight;
        mChanged.notify_all();
    }
    void EndOfInput()
    {
        std::lock_guard lock(mMutex);
        mInputEnded = true;
        mChanged.notify_all();
    }
    /// The next decoded picture; false when there is none left or the render stops. [render threads]
    bool PopDecoded(int64_t& outIndex, DecodedFrame& outPictures)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mStopped || !mDecoded.empty() || mInputEnded; });
        if (mStopped || mDecoded.empty())
            return false;
        outIndex = mDecoded.front().first;
        outPictures = std::move(mDecoded.front().second);
        mDecoded.pop_front();
        return true;
    }
    void PushRendered(int64_t inIndex, FrameRef inFrame)
    {
        std::lock_guard lock(mMutex);
        mRendered.emplace(inIndex, std::move(inFrame));
        mChanged.notify_all();
    }
    /// Frame inIndex once it is rendered; false when the render stops first. [writer]
    bool PopRendered(int64_t inIndex, FrameRef& outFrame)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mStopped || mRendered.contains(inIndex); });
        if (mStopped)
            return false;
        auto found = mRendered.find(inIndex);
        outFrame = std::move(found->second);
        mRendered.erase(found);
        --mInFlight;
        mChanged.notify_all();
        return true;
    }
    /// Stops every stage, keeping the failure's line. [any stage]
    void Stop(std::string inLine)
    {
        mWatch.Fail(std::move(inLine));
        Stop();
    }
    void Stop()
    {
        std::lock_guard lock(mMutex);
        mStopped = true;
        mDecoded.clear();
        mRendered.clear();
        mChanged.notify_all();
    }

private:
    const int64_t mWindow;
    FailureWatch& mWatch;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::pair<int64_t, DecodedFrame>> mDecoded;
    std::map<int64_t, FrameRef> mRendered;
    int64_t mInFlight = 0;
    bool mInputEnded = false;
    bool mStopped = false;
};

/// The transition the render goes over to the second input through: one instance for each render thread, so
/// that the threads do not wait for each other.
struct TransitionJob
{
    std::string mMatchName;
    const OpenedInput* mSecondInput = nullptr;
    const std::filesystem::path* mSecondInputPath = nullptr;
    std::vector<InterfaceRef<BE::IVideoTransition>> mInstances;
    /// The item that carries each instance in the sequence, which an effect used as a transition renders for.
    std::vector<InterfaceRef<BE::IVideoTransitionTrackItem>> mItems;
    BE::VideoTransitionSettings mSettings;
    InterfaceRef<zumcore::classref::UnknownBase> mSecondRender;

    bool IsUsed() const { return mSecondInput != nullptr; }
};

struct RenderJob
{
    const OpenedInput& mInput;
    const std::filesystem::path& mInputPath;
    int64_t mFrameCount;
    std::vector<ChainedEffect>& mChain;
    BE::FilterRenderParameters mRequest;
    /// Renders the clip's own picture at another time, for effects that check out their input layer then.
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> mInputRender;
    FramePipeline& mPipeline;
    FailureWatch& mWatch;
    TransitionJob& mTransition;
};

void StopForInput(RenderJob& inJob, const std::filesystem::path& inPath, int64_t inIndex, int32_t inResult)
{
    inJob.mPipeline.Stop(inPath.string() + ", frame " + std::to_string(inIndex) + ": " +
                         ML::DescribeImporterResult(inResult < 0 ? inResult : ML::kImporterResult_DecodeFailed));
}

/// Decodes in order on one thread; the render threads convert, since converting costs more than decoding.
void Decode(RenderJob& inJob)
{
    const TransitionJob& transition = inJob.mTransition;
    for (int64_t index = 0; index < inJob.mFrameCount && inJob.mPipeline.WaitForRoom(); ++index)
    {
        DecodedFrame pictures;
        int32_t result =
            inJob.mInput.mFrames->DecodeFrame(TickTime(index, inJob.mInput.mFrameDuration), pictures.mFirst);
        if (result < 0 || !pictures.mFirst)
            return StopForInput(inJob, inJob.mInputPath, index, result);
        if (transition.IsUsed())
        {
            const OpenedInput& second = *transition.mSecondInput;
            result = second.mFrames->DecodeFrame(TickTime(index, second.mFrameDuration), pictures.mSecond);
            if (result < 0 || !pictures.mSecond)
                return StopForInput(inJob, *transition.mSecondInputPath, index, result);
        }
        inJob.mPipeline.PushDecoded(index, std::move(pictures));
    }
    inJob.mPipeline.EndOfInput();
}

/// The second input's picture as a frame of the first input's size.
int32_t ConvertSecond(RenderJob& inJob, PictureRef inPicture, FrameRef& outFrame)
{
    FrameRef frame;
    const int32_t converted = inPicture->Convert(zummediatypes::kPixelFormat_BGRA_4444_8u, frame);
    if (converted < 0 || !frame)
        return converted < 0 ? converted : ML::kImporterResult_DecodeFailed;
    if (frame->GetBounds().right == inJob.mInput.mWidth && frame->GetBounds().bottom == inJob.mInput.mHeight)
    {
        outFrame = std::move(frame);
        return 0;
    }
    const int32_t created =
        VF::CreateVideoFrame(outFrame, zummediatypes::kPixelFormat_BGRA_4444_8u, inJob.mInput.mWidth,
                             inJob.mInput.mHeight, inJob.mInput.mPixelAspectRatio, true, true);
    if (created < 0)
        return ML::kImporterResult_DecodeFailed;
    return VF::VideoFrameManipulators::CopyFrame(frame, outFrame, zummediatypes::kRenderQuality_High) < 0
               ? ML::kImporterResult_DecodeFailed
               : 0;
}

/// One frame of the transition from the rendered first input to the second; empty after a failure, which the
/// pipeline then holds.
FrameRef RenderTransition(RenderJob& inJob, uint32_t inThread, int64_t inIndex, FrameRef inFirst, FrameRef inSecond)
{
    TransitionJob& transition = inJob.mTransition;
    const std::string where = transition.mMatchName + ", frame " + std::to_string(inIndex);
    FrameRef destination;
    if (VF::CreateVideoFrame(destination, zummediatypes::kPixelFormat_BGRA_4444_8u, inJob.mInput.mWidth,
                             inJob.mInput.mHeight, inJob.mInput.mPixelAspectRatio, true, true) < 0)
    {
        inJob.mPipeline.Stop(where + ": no memory for the frame");
        return {};
    }
    const TickTime time(inIndex, inJob.mInput.mFrameDuration);
    FailureWatch::SetCurrentCall(&transition.mMatchName, inIndex);
    int32_t result = -1;
    try
    {
        result = transition.mInstances[inThread]->RenderTransitionFrame(
            transition.mSettings, std::move(inFirst), std::move(inSecond), destination, inJob.mInputRender,
            transition.mSecondRender, uint32_t(inIndex), uint32_t(inJob.mFrameCount), time, inJob.mInput.mFrameDuration,
            0);
    }
    catch (const std::exception& exception)
    {
        inJob.mPipeline.Stop(where + ": the render failed: " + exception.what());
    }
    catch (...)
    {
        inJob.mPipeline.Stop(where + ": the render failed with an unknown exception");
    }
    FailureWatch::SetCurrentCall(nullptr, -1);
    if (inJob.mWatch.HasFailed())
    {
        inJob.mPipeline.Stop();
        return {};
    }
    if (result < 0)
    {
        inJob.mPipeline.Stop(where + ": the render failed (result " + std::to_string(result) + ")");
        return {};
    }
    return destination;
}

/// The frame through every effect of the chain; empty after a failure, which the pipeline then holds.
FrameRef RenderThroughChain(RenderJob& inJob, int64_t inIndex, FrameRef inFrame)
{
    const TickTime time(inIndex, inJob.mInput.mFrameDuration);
    for (ChainedEffect& effect : inJob.mChain)
    {
        const std::string where = effect.mMatchName + ", frame " + std::to_string(inIndex);
        FailureWatch::SetCurrentCall(&effect.mMatchName, inIndex);
        FrameRef output;
        int32_t result = 0;
        try
        {
            result = effect.mFilter->RenderFilter(time, time, inJob.mInput.mFrameDuration, inIndex, inJob.mFrameCount,
                                                  inFrame, {}, inJob.mInputRender, {}, inJob.mRequest, effect.mParams,
                                                  output);
        }
        catch (const std::exception& exception)
        {
            inJob.mPipeline.Stop(where + ": the render failed: " + exception.what());
            result = -1;
        }
        catch (...)
        {
            inJob.mPipeline.Stop(where + ": the render failed with an unknown exception");
            result = -1;
        }
        FailureWatch::SetCurrentCall(nullptr, -1);
        if (inJob.mWatch.HasFailed())
        {
            inJob.mPipeline.Stop();
            return {};
        }
        if (result < 0 || !output)
        {
            inJob.mPipeline.Stop(where + ": the render failed (result " + std::to_string(result) + ")");
            return {};
        }
        inFrame = std::move(output);
    }
    return inFrame;
}

void RenderFrames(RenderJob& inJob, uint32_t inThread)
{
    int64_t index = 0;
    DecodedFrame pictures;
    while (inJob.mPipeline.PopDecoded(index, pictures))
    {
        FrameRef frame;
        const int32_t converted = pictures.mFirst->Convert(zummediatypes::kPixelFormat_BGRA_4444_8u, frame);
        pictures.mFirst.reset();
        if (converted < 0 || !frame)
            return StopForInput(inJob, inJob.mInputPath, index, converted);
        FrameRef second;
        if (inJob.mTransition.IsUsed())
        {
            const int32_t result = ConvertSecond(inJob, std::move(pictures.mSecond), second);
            if (result < 0)
                return StopForInput(inJob, *inJob.mTransition.mSecondInputPath, index, result);
        }
        FrameRef rendered = RenderThroughChain(inJob, index, std::move(frame));
        if (rendered && inJob.mTransition.IsUsed())
            rendered = RenderTransition(inJob, inThread, index, std::move(rendered), std::move(second));
        if (!rendered)
            return;
        inJob.mPipeline.PushRendered(index, std::move(rendered));
    }
}

/// The transition of the request, one instance for each render thread. Bad usage when there is no transition of
/// that name; failed, with one line, when one exists but its plug-in does not set up or clone.
ChainResult MakeTransition(const std::string& inMatchName, const BE::Ref<BE::ISequence>& inSequence,
                           TickTime inDuration, uint32_t inThreads, TransitionJob& ioJob, std::string& outError)
{
    const auto place = [&](InterfaceRef<BE::IVideoTransition> inInstance) {
        InterfaceRef<BE::IVideoTransitionTrackItem> item =
            BE::CreateVideoTransitionTrackItem(inSequence, kTransitionTrack, TickTime(), inDuration);
        item->SetTransition(inInstance);
        ioJob.mItems.push_back(std::move(item));
        ioJob.mInstances.push_back(std::move(inInstance));
    };
    const InterfaceRef<ML::IVideoTransitionFactory> factory(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoTransitionFactoryClassGuid));
    const ML::IVideoTransitionFactory::ModuleRef module =
        factory ? factory->FindModuleByMatchName(zumcore::utility::ImmutableString(inMatchName))
                : ML::IVideoTransitionFactory::ModuleRef();
    if (!module)
    {
        outError = "transition " + inMatchName + ": no such transition";
        return ChainResult::kBadUsage;
    }
    // A transition the caches know can still fail its set-up in this run; that is the plug-in's failure.
    InterfaceRef<BE::IVideoTransition> transition = factory->CreateTransition(module);
    if (!transition)
    {
        outError = "transition " + inMatchName + ": the transition did not set up";
        return ChainResult::kFailed;
    }
    ioJob.mMatchName = inMatchName;
    // The render applies the settings it is given, so they start as the transition's own.
    ioJob.mSettings.mSelectionBits = transition->GetSelectionBitList();
    ioJob.mSettings.mPrivateData = transition->GetPrivateData();
    ioJob.mSettings.mRenderQuality = zummediatypes::kRenderQuality_High;
    place(transition);
    for (uint32_t thread = 1; thread < inThreads; ++thread)
    {
        InterfaceRef<BE::IVideoTransition> clone(InterfaceRef<BE::ITransition>(transition)->CloneTransition());
        if (!clone)
        {
            outError = "transition " + inMatchName + ": it cannot be cloned";
            return ChainResult::kFailed;
        }
        place(std::move(clone));
    }
    return ChainResult::kBuilt;
}

/// Writes the frames in order; false when the render stopped. Progress lines overwrite each other, and the last
/// one ends its line, so that what follows starts on a line of its own.
bool WriteFrames(RenderJob& inJob, FrameOutput& inOutput, std::ostream* inProgress)
{
    bool progressShown = false;
    const auto endProgress = [&] {
        if (progressShown)
            *inProgress << '\n';
    };
    for (int64_t index = 0; index < inJob.mFrameCount; ++index)
    {
        FrameRef frame;
        std::string error;
        if (!inJob.mPipeline.PopRendered(index, frame) || !inOutput.Write(frame, error))
        {
            if (!error.empty())
                inJob.mPipeline.Stop(std::move(error));
            endProgress();
            return false;
        }
        if (inProgress && ((index + 1) % kProgressInterval == 0 || index + 1 == inJob.mFrameCount))
        {
            *inProgress << "\rvantrel-host: frame " << index + 1 << " of " << inJob.mFrameCount << std::flush;
            progressShown = true;
        }
    }
    endProgress();
    return true;
}

/// How many frames may be between decoder and writer: enough for every thread, within the memory budget.
int64_t FramesInFlight(uint32_t inThreads, const OpenedInput& inInput)
{
    const int64_t frameBytes = int64_t(inInput.mWidth) * inInput.mHeight * kBytesPerWorkPixel * kPicturesHeldPerFrame;
    const int64_t affordable = std::max(kMinFramesInFlight, kInFlightMemoryBudget / std::max<int64_t>(1, frameBytes));
    return std::min(static_cast<int64_t>(inThreads) * kFramesInFlightPerThread, affordable);
}

int Fail(std::ostream& outErrors, const std::string& inLine, int inExitCode)
{
    outErrors << "vantrel-host: " << inLine << '\n';
    return inExitCode;
}

} // namespace

int RunRender(const RenderOptions& inOptions, std::ostream& outErrors, std::ostream* inProgress)
{
    // Whole pictures that render threads let go would otherwise stay with each thread's heap, which adds up to
    // hundreds of megabytes on many cores; blocks this large go back to the system instead.
    mallopt(M_MMAP_THRESHOLD, kReturnedBlockBytes); // NOLINT(concurrency-mt-unsafe): before any render thread
    // Watch from the first plug-in call on: the sequence set-up happens when the effects are attached.
    FailureWatch watch;
    std::string error;
    const OutputKind kind = inOptions.mDiscard ? OutputKind::kDiscard : OutputKindOf(inOptions.mOutput);
    for (const std::filesystem::path& read : {inOptions.mInput, inOptions.mSecondInput})
        if (!read.empty() && OutputWritesOver(kind, inOptions.mOutput, read))
            return Fail(outErrors,
                        inOptions.mOutput.string() + ": the output would overwrite the input " + read.string(),
                        kExit_Usage);
    OpenedInput input;
    if (!OpenInput(inOptions.mInput, input, error))
        return Fail(outErrors, error, kExit_Failure);
    OpenedInput secondInput;
    const bool toSecond = !inOptions.mTransition.empty();
    if (toSecond && !OpenInput(inOptions.mSecondInput, secondInput, error))
        return Fail(outErrors, error, kExit_Failure);
    // A transition lasts as long as both inputs do.
    const int64_t available = toSecond ? std::min(input.mFrameCount, secondInput.mFrameCount) : input.mFrameCount;
    const int64_t frameCount = inOptions.mFrames >= 0 ? std::min(inOptions.mFrames, available) : available;

    // The loader has named the folder on standard error.
    if (ML::ScanPluginFolders(inOptions.mPluginFolders).mFoldersUnreadable > 0)
        return kExit_Failure;
    const BE::Ref<BE::IProject> project = BE::CreateProject(u"Render");
    const BE::Ref<BE::IMasterClip> clip = BE::CreateMasterClip(project, u"Input", input.mMedia);
    BE::SequenceFormat format;
    format.mWidth = input.mWidth;
    format.mHeight = input.mHeight;
    format.mFrameRate = input.mFrameDuration;
    format.mPixelAspectRatio = input.mPixelAspectRatio;
    BE::SequenceBuilder edit(project, u"Render", format);
    edit.AddVideoTracks(toSecond ? 2 : 1);
    const BE::Ref<BE::ITrackItem> item =
        edit.AddClip(0, clip, {.mDuration = TickTime(frameCount, input.mFrameDuration)});
    BE::Ref<BE::ITrackItem> secondItem;
    if (toSecond)
    {
        const BE::Ref<BE::IMasterClip> secondClip = BE::CreateMasterClip(project, u"Second input", secondInput.mMedia);
        secondItem = edit.AddClip(1, secondClip, {.mDuration = TickTime(frameCount, input.mFrameDuration)});
    }

    std::vector<ChainedEffect> chain;
    switch (BuildEffectChain(inOptions.mEffects, edit.GetSequence(), item, chain, error))
    {
    case ChainResult::kBuilt: break;
    case ChainResult::kBadUsage: return Fail(outErrors, error, kExit_Usage);
    case ChainResult::kFailed: return Fail(outErrors, error, kExit_Failure);
    }
    if (watch.HasFailed())
        return Fail(outErrors, watch.FirstFailure(), kExit_Failure);

    std::unique_ptr<FrameOutput> output =
        OpenOutput(kind, inOptions.mOutput, input.mWidth, input.mHeight, input.mFrameDuration, error);
    if (!output)
        return Fail(outErrors, error, kind == OutputKind::kNone ? kExit_Usage : kExit_Failure);

    const uint32_t threads =
        std::max(1u, inOptions.mThreads ? inOptions.mThreads : std::thread::hardware_concurrency());
    TransitionJob transition;
    if (toSecond)
    {
        switch (MakeTransition(inOptions.mTransition, edit.GetSequence(), TickTime(frameCount, input.mFrameDuration),
                               threads, transition, error))
        {
        case ChainResult::kBuilt: break;
        case ChainResult::kBadUsage: return Fail(outErrors, error, kExit_Usage);
        case ChainResult::kFailed:
            return Fail(outErrors, watch.HasFailed() ? watch.FirstFailure() : error, kExit_Failure);
        }
        if (watch.HasFailed())
            return Fail(outErrors, watch.FirstFailure(), kExit_Failure);
        transition.mSecondInput = &secondInput;
        transition.mSecondInputPath = &inOptions.mSecondInput;
        transition.mSecondRender =
            InterfaceRef<zumcore::classref::UnknownBase>(ML::CreateTrackItemInputRender(secondItem));
    }
    FramePipeline pipeline(FramesInFlight(threads, input), watch);
    BE::FilterRenderParameters request;
    request.SetWidth(input.mWidth);
    request.SetHeight(input.mHeight);
    request.SetPixelAspectRatio(input.mPixelAspectRatio);
    RenderJob job{input,      inOptions.mInput,
                  frameCount, chain,
                  request,    InterfaceRef<zumcore::classref::UnknownBase>(ML::CreateTrackItemInputRender(item)),
                  pipeline,   watch,
                  transition};
    {
        std::vector<zumcore::system::Thread> workers;
        workers.push_back(zumcore::system::StartThread([&] { Decode(job); }));
        for (uint32_t index = 0; index < threads; ++index)
            workers.push_back(zumcore::system::StartThread([&job, index] { RenderFrames(job, index); }));
        WriteFrames(job, *output, inProgress);
        // Whether done or failed, the other stages end here and are joined.
        pipeline.Stop();
    }
    if (!watch.HasFailed() && !output->Finish(error))
        watch.Fail(error);
    if (watch.HasFailed())
    {
        output.reset();
        return Fail(outErrors, watch.FirstFailure(), kExit_Failure);
    }
    return kExit_Success;
}

} // namespace VantrelHost

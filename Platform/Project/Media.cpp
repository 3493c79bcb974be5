/*
 * Builds media objects from what an importer found, or from a flat description, with streams that
 * read straight from their sources. CreateMedia wraps the description in an IMediaInfo and then
 * takes the same factory path as any other media information. The factory works in two steps,
 * because the streams refer back to their media and so need it to exist first. After that only the
 * source preferences change: an action swaps them through the media, under the upgrade lock and
 * then the preferences mutex, and keeps the ones it replaced for undo.
 */
#include "Platform/Project/Media.h"

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Errors.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/SourceSettings.h"

#include <mutex>
#include <optional>
#include <utility>

namespace BE {

namespace {

using zumcore::classref::AnswerInterfaces;
using zumcore::classref::InterfaceRef;
using zumcore::classref::MakeShared;
using zumcore::utility::Guid;
using zummediatypes::TickTime;

/// A stream that reports what a flat description says of it.
class DescribedSource final : public MF::ISource, public IVideoSource
{
public:
    DescribedSource(MediaType inType, const MediaInfo& inInfo) : mType(inType), mInfo(inInfo) {}

    void* QueryInterface(const Guid& inIID) override
    {
        // The class inherits IVideoSource whatever its type, so this test is what keeps a sound
        // stream from passing for a picture source.
        if (mType == kMediaType_Video)
            return AnswerInterfaces<MF::ISource, IVideoSource>(this, inIID);
        return AnswerInterfaces<MF::ISource>(this, inIID);
    }
    MediaType GetMediaType() const override { return mType; }
    TickTime GetDuration() const override { return mInfo.mDuration; }
    uint32_t GetSourceFlags() const override { return 0; }

    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return mInfo.mFrameBounds; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return mInfo.mPixelAspectRatio; }
    zummediatypes::FrameRate GetFrameRate() const override { return mInfo.mFrameRate; }
    zummediatypes::FieldType GetFieldType() const override { return mInfo.mFieldType; }
    std::vector<zummediatypes::PixelFormat> GetSupportedPixelFormats() const override
    {
        return {zummediatypes::kPixelFormat_BGRA_4444_8u};
    }
    int32_t GetSourceKind() const override { return 0; }

private:
    const MediaType mType;
    const MediaInfo mInfo;
};

// Media information made from a flat description. It keeps the whole description besides the
// sources, because MediaImpl::GetInfo recognizes this class by a dynamic_cast and copies from it
// the fields that no source reports.
class DescribedMediaInfo final : public IMediaInfo
{
public:
    explicit DescribedMediaInfo(const MediaInfo& inInfo) : mPath(inInfo.mFilePath), mDescription(inInfo)
    {
        // Each flag makes its own source over the same description, so both streams report the
        // same duration. With neither flag set, the media ends up without streams and HasMediaType
        // answers false even for kMediaType_Any.
        if (inInfo.mHasVideo)
            mVideo = InterfaceRef<MF::ISource>(MakeShared<DescribedSource>(kMediaType_Video, inInfo));
        if (inInfo.mHasAudio)
            mAudio = InterfaceRef<MF::ISource>(MakeShared<DescribedSource>(kMediaType_Audio, inInfo));
    }

    void* QueryInterface(const Guid& inIID) override { return AnswerInterfaces<IMediaInfo>(this, inIID); }
    zumcore::utility::WideString GetFilePath() const override { return mPath; }
    bool HasStream(MediaType inType) const override { return static_cast<bool>(GetStreamSource(inType)); }
    Ref<MF::ISource> GetStreamSource(MediaType inType) const override
    {
        switch (inType)
        {
        case kMediaType_Video: return mVideo;
        case kMediaType_Audio: return mAudio;
        case kMediaType_Any: break;
        }
        return {};
    }

    /// What it was made from, for what the streams do not carry.
    const MediaInfo& GetDescription() const { return mDescription; }

private:
    const zumcore::utility::WideString mPath;
    const MediaInfo mDescription;
    Ref<MF::ISource> mVideo;
    Ref<MF::ISource> mAudio;
};

/// A stream of a media; a video one is also its video stream and video segments, read from its source.
class MediaStreamImpl final : public IMediaStream, public IVideoStream, public IVideoSegments
{
public:
    // The video interface is queried from the member mSource, since inSource has been moved from
    // by then. This depends on mSource being declared before mVideo; swapping the two declarations
    // would query a source that is not yet constructed.
    MediaStreamImpl(MediaType inType, Ref<MF::ISource> inSource, std::weak_ptr<zumcore::classref::UnknownBase> inMedia)
        : mType(inType), mSource(std::move(inSource)), mVideo(mSource), mMedia(std::move(inMedia))
    {
        // A video stream whose source cannot say what its pictures are would leave every picture query blank.
        ZUM_CONTRACT(mType != kMediaType_Video || mVideo);
    }

    void* QueryInterface(const Guid& inIID) override
    {
        if (mType == kMediaType_Video)
            return AnswerInterfaces<IMediaStream, IVideoStream, IVideoSegments>(this, inIID);
        return AnswerInterfaces<IMediaStream>(this, inIID);
    }
    MediaType GetMediaType() const override { return mType; }
    Ref<MF::ISource> GetSource() const override { return mSource; }
    // The media holds its streams strongly, so a stream holds the media weakly; a strong reference
    // here would form a cycle that keeps both alive for good.
    Ref<IMedia> GetMedia() const override { return Ref<IMedia>(Ref<zumcore::classref::UnknownBase>(mMedia)); }

    // The picture getters use mVideo without a check. The constructor's contract ensures it for a
    // video stream, and QueryInterface does not hand out the picture interfaces of an audio one.
    zummediatypes::FrameRate GetFrameRate() const override { return mVideo->GetFrameRate(); }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return mVideo->GetFrameRect(); }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return mVideo->GetPixelAspectRatio(); }
    zummediatypes::FieldType GetFieldType() const override { return mVideo->GetFieldType(); }
    TickTime GetDuration() const override { return mSource->GetDuration(); }

private:
    const MediaType mType;
    const Ref<MF::ISource> mSource;
    const Ref<IVideoSource> mVideo;
    const std::weak_ptr<zumcore::classref::UnknownBase> mMedia;
};

// Declared ahead because the action holds a pointer to it; Do and Undo are defined after the
// class, where ReplacePrefs is known.
class MediaImpl;

/// Stores preferences in a media; undo puts back those it found.
class SetSourcePrefsAction final : public IAction
{
public:
    SetSourcePrefsAction(std::shared_ptr<MediaImpl> inMedia, MF::BinaryData inData)
        : mMedia(std::move(inMedia)), mData(std::move(inData))
    {}
    void* QueryInterface(const Guid& inIID) override { return AnswerInterfaces<IAction>(this, inIID); }
    void Do() override;
    void Undo() override;

private:
    const std::shared_ptr<MediaImpl> mMedia;
    const MF::BinaryData mData;
    // The preferences the last Do found; empty before Do and again after Undo.
    std::optional<MF::BinaryData> mReplaced;
};

// A media with its streams and source preferences. The streams are set once in Finish and then
// only read, so they need no lock; the preferences can change at any time and have a mutex of
// their own.
class MediaImpl final : public IMedia, public IMediaSourcePrefs, public IExecutor
{
public:
    MediaImpl(Ref<IMediaInfo> inInfo, MF::BinaryData inPrefs) : mInfo(std::move(inInfo)), mPrefs(std::move(inPrefs)) {}

    /// Makes the streams, which need the object's own weak reference.
    void Finish()
    {
        // This cannot happen in the constructor, because the weak reference needs the shared owner
        // that MakeShared sets up. A type without a source is skipped and its stream stays empty.
        for (MediaType type : {kMediaType_Video, kMediaType_Audio})
            if (auto source = mInfo->GetStreamSource(type))
                Stream(type) = InterfaceRef<IMediaStream>(
                    MakeShared<MediaStreamImpl>(type, std::move(source), GetWeakReference()));
    }

    void* QueryInterface(const Guid& inIID) override
    {
        return AnswerInterfaces<IMedia, IMediaSourcePrefs, IExecutor>(this, inIID);
    }

    MF::BinaryData GetVideoSourcePrefsData() const override
    {
        std::lock_guard lock(mPrefsMutex);
        return mPrefs;
    }
    InterfaceRef<IAction> CreateSetVideoSourcePrefsDataAction(const MF::BinaryData& inData) override
    {
        // The action gets a shared pointer to this media, so the media lives as long as an action
        // that may still be done or undone.
        return InterfaceRef<IAction>(
            MakeShared<SetSourcePrefsAction>(std::dynamic_pointer_cast<MediaImpl>(GetSharedFromThis()), inData));
    }
    /// Swaps in new preferences and answers the old ones. [under the upgrade lock]
    MF::BinaryData ReplacePrefs(MF::BinaryData inPrefs)
    {
        std::lock_guard lock(mPrefsMutex);
        std::swap(mPrefs, inPrefs);
        return inPrefs;
    }

    /// A named undo step breaks the input contract: there is no project history to record it in.
    void ExecuteAction(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep, const UpgradeValidator&,
                       bool) override
    {
        ZUM_CONTRACT(inUndoStep == nullptr);
        // An empty action is ignored before the upgrade lock is taken.
        if (!inAction)
            return;
        // The upgrade lock comes first and the preferences mutex second, inside ReplacePrefs. The
        // action is not kept after Do.
        ScopedUpgradeLock lock("BE::IMedia::ExecuteAction");
        inAction->Do();
    }

    MediaInfo GetInfo() const override
    {
        MediaInfo info;
        info.mFilePath = mInfo->GetFilePath();
        if (mVideoStream)
        {
            // This query relies on the contract in MediaStreamImpl's constructor: a video stream's
            // source answers IVideoSource.
            Ref<IVideoSource> video(mVideoStream->GetSource());
            info.mHasVideo = true;
            info.mDuration = mVideoStream->GetSource()->GetDuration();
            info.mFrameRate = video->GetFrameRate();
            info.mFrameBounds = video->GetFrameRect();
            info.mPixelAspectRatio = video->GetPixelAspectRatio();
            info.mFieldType = video->GetFieldType();
        }
        if (mAudioStream)
        {
            info.mHasAudio = true;
            // The longer stream decides: with 10 seconds of pictures and 12 seconds of sound the
            // media lasts 12 seconds.
            info.mDuration = std::max(info.mDuration, mAudioStream->GetSource()->GetDuration());
        }
        // The timecode start, codec and state of media described by hand, which no importer stands behind.
        if (auto* described = dynamic_cast<const DescribedMediaInfo*>(mInfo.operator->()))
        {
            const MediaInfo& description = described->GetDescription();
            info.mStartTime = description.mStartTime;
            info.mCodecName = description.mCodecName;
            info.mCodecFourCC = description.mCodecFourCC;
            info.mOffline = description.mOffline;
            info.mSynthetic = description.mSynthetic;
        }
        return info;
    }

    bool HasMediaType(MediaType inType) const override
    {
        // kMediaType_Any is answered here because GetMediaStream returns an empty reference for
        // it, even when both streams exist.
        return inType == kMediaType_Any ? (mVideoStream || mAudioStream) : static_cast<bool>(GetMediaStream(inType));
    }
    Ref<IMediaInfo> GetMediaInfo() const override { return mInfo; }
    Ref<IMediaStream> GetMediaStream(MediaType inType) const override
    {
        switch (inType)
        {
        case kMediaType_Video: return mVideoStream;
        case kMediaType_Audio: return mAudioStream;
        case kMediaType_Any: break;
        }
        return {};
    }

private:
    // Any type but video selects the audio slot, so callers must pass video or audio, as the loop
    // in Finish does.
    Ref<IMediaStream>& Stream(MediaType inType) { return inType == kMediaType_Video ? mVideoStream : mAudioStream; }

    const Ref<IMediaInfo> mInfo;
    Ref<IMediaStream> mVideoStream;
    Ref<IMediaStream> mAudioStream;
    mutable std::mutex mPrefsMutex;
    MF::BinaryData mPrefs;
};

void SetSourcePrefsAction::Do()
{
    // What is replaced is recorded on every run, so a redo remembers what it finds at that moment
    // and not what the first run found.
    mReplaced = mMedia->ReplacePrefs(mData);
}

void SetSourcePrefsAction::Undo()
{
    // Taking the value out makes a second Undo without a Do in between do nothing. If the media
    // held A and Do stored B, Undo puts A back and leaves mReplaced empty.
    if (mReplaced)
        mMedia->ReplacePrefs(*std::exchange(mReplaced, std::nullopt));
}

} // namespace

Ref<IMedia> CreateMedia(const MediaInfo& inInfo)
{
    Ref<IMedia> media;
    MediaFactory::CreateFileMedia(InterfaceRef<IMediaInfo>(MakeShared<DescribedMediaInfo>(inInfo)), MF::BinaryData(),
                                  {}, inInfo.mFrameRate, false, true, -1, 0, media);
    return media;
}

int32_t MediaFactory::CreateFileMedia(const Ref<IMediaInfo>& inMediaInfo, const MF::BinaryData& inSettings,
                                      const std::map<zumcore::utility::WideString, zumcore::utility::WideString>&,
                                      zummediatypes::FrameRate, bool, bool, int32_t, int32_t, Ref<IMedia>& outMedia)
{
    // Checked first because MediaImpl uses the information without a test, starting with Finish.
    ZUM_CONTRACT(inMediaInfo);
    auto media = MakeShared<MediaImpl>(inMediaInfo, inSettings);
    // Must run before the media is handed out: until then it has no streams, and other threads may
    // read them without a lock afterwards.
    media->Finish();
    outMedia = InterfaceRef<IMedia>(std::move(media));
    return 0;
}

} // namespace BE

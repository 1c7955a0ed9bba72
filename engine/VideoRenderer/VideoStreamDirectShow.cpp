/*
 * Plays a video file through a filter graph and hands its pictures and sound to the engine. The
 * constructor builds the graph: source, picture filter, sound output, control interfaces and at
 * last the frame buffers, with any failed step that matters ending in Fail. From then on the
 * caller's thread steers the graph and polls IsFinished, while the graph's streaming thread fills
 * frames_ and CopyFrame takes the front picture out. The buffers are cleared only after the graph
 * has stopped, because Clear takes no locks.
 */
#include "VideoRenderer/VideoStreamDirectShow.h"

#include "VideoRenderer/TextureRendererFilter.h"
#include "VideoRenderer/VideoSoundAudioOutput.h"

#include "DirectShow/FilterGraph.h"
#include "DirectShow/OutputPin.h"
#include "DirectShow/SourceFilter.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/TextEncoding.h"
#include "sound/SoundManager.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char16_t* kTextureRendererFilterName = u"TEXTURERENDERER";
constexpr const char16_t* kGraphSourceName = u"SOURCE";
// The source path is handed over in a buffer of this many UTF-16 units.
constexpr std::uint32_t kGraphSourcePathUnits = 512;
// The resource manager's format code for files read as they are.
constexpr std::int32_t kDirectShowFormatAsIs = 5;
constexpr std::uint32_t kGraphMonoSoundFormat = 4;
constexpr std::uint32_t kGraphStereoSoundFormat = 8;
constexpr float kGraphFrameRate = 25.0f;
// The graph is built of the file: what keeps it from building is the file.
constexpr const char* kNoPictures = "it holds no picture stream that can be decoded";

// Tries the two names in order and accepts a pin only when the call succeeds and the pointer is
// set; null when neither name gives one.
DirectShow::OutputPin* FindFirstPin(DirectShow::SourceFilter* source, const char16_t* first, const char16_t* second)
{
    DirectShow::OutputPin* pin = nullptr;
    if (DirectShow::Succeeded(source->FindPin(first, &pin)) && pin != nullptr)
        return pin;
    if (DirectShow::Succeeded(source->FindPin(second, &pin)) && pin != nullptr)
        return pin;
    return nullptr;
}
} // namespace

DirectShowStreamSetup DirectShowStreamSetup::System()
{
    return {VideoStreamTiming::System(), DirectShow::GraphTimeline::SystemClock(), &CreateUserStreamVideoSound,
            [] { return GetSoundManager()->GetMasterVolume(); }};
}

VideoStreamDirectShow::VideoStreamDirectShow(const char* path, bool audio, std::int32_t, DirectShowStreamSetup setup)
    : path_(path != nullptr ? path : ""), setup_(std::move(setup)), audioEnabled_(audio)
{
    // A failure is left in state_, where VideoStream::Create finds it through IsValid.
    BuildGraphOfCopy();
}

VideoStreamDirectShow::~VideoStreamDirectShow()
{
    // The graph stops and joins its streaming thread before the frame
    // buffers it writes go.
    graph_.reset();
}

void VideoStreamDirectShow::Destroy() { delete this; }

// Usable at any stage of the build. The raw pointers were got from the graph or belong to its
// filter, so they are cleared together with it; a null mediaControl_ then turns Play, Stop, Pause
// and Rewind into no-ops.
void VideoStreamDirectShow::Fail()
{
    graph_.reset();
    mediaControl_ = nullptr;
    mediaPosition_ = nullptr;
    mediaSeeking_ = nullptr;
    mediaEvent_ = nullptr;
    basicAudio_ = nullptr;
    filter_ = nullptr;
    state_ = VS_FAILED;
}

void VideoStreamDirectShow::BuildGraphOfCopy()
{
    ResourceManager& resources = GetResourceManager();
    const String pack = resources.FindPackManifestOf(Path::Normalized(path_));
    BuildGraph();
    // Finished when the first build worked, or when there is no pack whose copy could be passed
    // over.
    if (pack.IsEmpty() || state_ != VS_FAILED)
        return;
    if (!ShadowedFile::ReportRefusedCopy(resources, path_, pack, kFileKind, kNoPictures, kWithoutIt))
        return;
    // Set before the second build, because BuildGraph copies the flag into the function that opens
    // the source.
    readsGamesOwn_ = true;
    state_ = VS_CREATED;
    BuildGraph();
    if (state_ == VS_FAILED)
        ShadowedFile::ReportRefusedOwn(resources, path_, kFileKind, kNoPictures, kWithoutIt);
}

void VideoStreamDirectShow::BuildGraph()
{
    const String normalized = Path::Normalized(path_);
    DirectShow::GraphEnvironment environment;
    environment.clock = setup_.graphClock;
    // The factory and the volume function are captured by copy, so this callback holds no pointer
    // to the stream. One channel asks for the mono format, any other count for stereo.
    environment.createAudioOutput = [createSound = setup_.createSound, masterVolume = setup_.masterVolume](
                                        std::uint32_t rate, std::uint16_t channels) -> std::unique_ptr<DirectShow::AudioOutput> {
        std::unique_ptr<VideoSound> sound =
            createSound ? createSound(rate, channels == 1 ? kGraphMonoSoundFormat : kGraphStereoSoundFormat) : nullptr;
        if (!sound)
            return nullptr;
        return std::make_unique<VideoSoundAudioOutput>(std::move(sound), masterVolume);
    };
    // The bytes come through the resource manager, so pack entries play
    // too; the physical path is what the source filter opens otherwise.
    environment.openSource = [normalized, own = readsGamesOwn_](const std::u16string&) -> std::unique_ptr<Stream> {
        // The path that the graph passes in is ignored: the captured normalized path names the
        // file in both cases, and the flag only decides whether packs are looked at.
        if (own)
            return GetResourceManager().OpenBeneathPacks(normalized, OpenMode::kRead);
        std::unique_ptr<Stream> stream;
        std::int32_t format = kDirectShowFormatAsIs;
        if (!GetResourceManager().Open(normalized, OpenMode::kRead, stream, format))
            return nullptr;
        return stream;
    };
    graph_ = std::make_unique<DirectShow::FilterGraph>(std::move(environment));

    auto filter = std::make_unique<TextureRendererFilter>();
    // The graph takes ownership in AddFilter; this pointer is kept to ask for the picture size
    // later and is good only while the graph lives.
    filter_ = filter.get();
    // The pair is still empty here. Its size is read from the filter after the video pin has been
    // rendered, and Allocate then provides the memory.
    filter_->SetFrames(&frames_);
    if (DirectShow::Failed(graph_->AddFilter(std::move(filter), kTextureRendererFilterName)))
        return Fail();

    const String physical = GetResourceManager().GetPhysicalPath(normalized);
    char16_t physical16[kGraphSourcePathUnits] = {};
    std::uint32_t units = 0;
    // A path that fills the whole buffer is refused as well, which leaves room for the closing
    // zero: 511 units pass, 512 do not.
    if (!Utf8ToUtf16(physical16, kGraphSourcePathUnits, &units, physical.CStr(), physical.Length(), 0xFFFD, nullptr) ||
        units >= kGraphSourcePathUnits)
        return Fail();
    DirectShow::SourceFilter* source = nullptr;
    if (DirectShow::Failed(graph_->AddSourceFilter(physical16, kGraphSourceName, &source)) || source == nullptr)
        return Fail();

    DirectShow::OutputPin* videoPin = FindFirstPin(source, u"Raw Video 0", u"Raw Video 1");
    if (videoPin == nullptr)
        return Fail();
    // Sound is optional: a missing audio pin, or one that fails to render below, leaves a silent
    // video, while the same for the video pin ends the build.
    DirectShow::OutputPin* audioPin = FindFirstPin(source, u"Raw Audio 0", u"Raw Audio 1");
    if (DirectShow::Failed(graph_->Render(videoPin)))
        return Fail();
    if (audioPin != nullptr)
        graph_->Render(audioPin);

    if (DirectShow::Succeeded(graph_->QueryInterface(&basicAudio_)))
    {
        // With audio off the track is still rendered and merely silenced here. SetVolume returns
        // early in that case, so a later volume change cannot make it heard.
        if (audioEnabled_)
            SetVolume(volume_);
        else
            basicAudio_->put_Volume(DirectShow::kVolumeSilence);
    }
    graph_->QueryInterface(&mediaControl_);
    graph_->QueryInterface(&mediaPosition_);
    graph_->QueryInterface(&mediaSeeking_);
    graph_->QueryInterface(&mediaEvent_);

    // The sums that turn duration and position into milliseconds count on media time, in units of
    // 100 nanoseconds.
    if (mediaSeeking_ != nullptr && mediaSeeking_->IsFormatSupported(DirectShow::TimeFormat::MediaTime) == DirectShow::S_OK)
        mediaSeeking_->SetTimeFormat(DirectShow::TimeFormat::MediaTime);
    if (mediaControl_ != nullptr)
        mediaControl_->Stop();
    if (mediaPosition_ != nullptr)
        mediaPosition_->put_CurrentPosition(0.0);

    // A picture whose buffers cannot be had is not played.
    if (!frames_.Allocate(static_cast<std::uint32_t>(filter_->GetWidth()),
                          static_cast<std::uint32_t>(filter_->GetHeight())))
        return Fail();

    info_.width = static_cast<std::uint32_t>(filter_->GetWidth());
    info_.height = static_cast<std::uint32_t>(filter_->GetHeight());
    // A fixed rate, not one read from the file.
    info_.frameRate = kGraphFrameRate;
    // Reached only when each required step has worked; the early exits above all go through Fail.
    state_ = VS_READY;
    DirectShow::ReferenceTime duration = 0;
    if (mediaSeeking_ != nullptr)
        mediaSeeking_->GetDuration(&duration);
    // 10000 units make a millisecond, so a duration of 100000000 gives 10000 ms. Without the
    // seeking interface the duration stays 0.
    info_.durationMs = static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(duration) * 0.0001));
}

void VideoStreamDirectShow::Play()
{
    // A finished stream ignores Play, Stop and Pause until Rewind makes it ready again.
    if (mediaControl_ == nullptr || state_ == VS_FINISHED)
        return;
    state_ = VS_PLAYING;
    if (DirectShow::Failed(mediaControl_->Run()))
        state_ = VS_READY;
}

void VideoStreamDirectShow::Stop()
{
    if (mediaControl_ == nullptr || state_ == VS_FINISHED)
        return;
    // Returns once the streaming thread has ended: nothing writes the
    // buffers any more.
    mediaControl_->Stop();
    // No position is set here, unlike in Rewind.
    state_ = VS_READY;
    frames_.Clear();
}

void VideoStreamDirectShow::Pause()
{
    if (mediaControl_ == nullptr || state_ == VS_FINISHED)
        return;
    state_ = VS_PAUSED;
    if (DirectShow::Failed(mediaControl_->Pause()))
    {
        // A graph that will not pause is stopped instead, and the stream ends up ready with black,
        // zeroed buffers, as after Stop. The graph must stop before the buffers are cleared.
        mediaControl_->Stop();
        state_ = VS_READY;
        frames_.Clear();
    }
}

void VideoStreamDirectShow::Rewind()
{
    if (mediaControl_ == nullptr)
        return;
    // There is no test for VS_FINISHED here, which makes this the way back from the end of the
    // video.
    state_ = VS_READY;
    mediaControl_->Stop();
    if (mediaPosition_ != nullptr)
        mediaPosition_->put_CurrentPosition(0.0);
    frames_.Clear();
}

bool VideoStreamDirectShow::IsFinished()
{
    if (mediaControl_ == nullptr)
        return true;
    if (mediaEvent_ != nullptr)
    {
        std::int32_t code = 0;
        std::intptr_t param1 = 0;
        std::intptr_t param2 = 0;
        // Takes at most one event per call and does not wait for one. A completion queued behind
        // other events is seen on a later call, so the caller has to keep polling; GetState alone
        // does not notice the end.
        if (DirectShow::Succeeded(mediaEvent_->GetEvent(&code, &param1, &param2, 0)))
        {
            // Done for each event taken, whatever its code; code is a local copy and can still be
            // compared afterwards.
            mediaEvent_->FreeEventParams(code, param1, param2);
            if (code == DirectShow::EC_COMPLETE)
            {
                state_ = VS_FINISHED;
                return true;
            }
        }
    }
    // The completion event leaves the queue once, so later calls answer from the stored state.
    return state_ == VS_FINISHED || state_ == VS_FAILED;
}

bool VideoStreamDirectShow::IsValid() { return mediaControl_ != nullptr && state_ != VS_FAILED; }

void VideoStreamDirectShow::SetVolume(float volume)
{
    // Kept even when no sound can be set, so GetVolume returns the caller's value, limited to 0 to
    // 1 and without the master volume.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!audioEnabled_ || basicAudio_ == nullptr)
        return;
    const float master = setup_.masterVolume ? setup_.masterVolume() : 1.0f;
    const float effective = volume_ * master;
    if (std::fabs(appliedVolume_ - effective) <= 0.0001f)
        return;
    // The graph takes hundredths of a decibel: volume 0.5 at master 0.5 is 0.25, whose log10 of
    // about -0.602 times 2000 gives -1204. Full volume gives 0. Values near zero get the silence
    // level, as the logarithm of 0 has no finite value.
    const std::int32_t level = effective < 0.0001f
                                   ? DirectShow::kVolumeSilence
                                   : static_cast<std::int32_t>(std::log10(effective) * 20.0f * 100.0f);
    basicAudio_->put_Volume(level);
    appliedVolume_ = effective;
}

std::uint32_t VideoStreamDirectShow::GetPosition()
{
    if (mediaSeeking_ == nullptr)
        return 0;
    // Starts at 0, so that is the answer if the call below fails without writing a position.
    DirectShow::ReferenceTime current = 0;
    mediaSeeking_->GetPositions(&current, nullptr);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(current) * 0.0001));
}

bool VideoStreamDirectShow::CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw)
{
    return CopyFrameToTextureBase(texture, raw);
}

bool VideoStreamDirectShow::CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture)
{
    return CopyFrameToTexture565Base(texture);
}

bool VideoStreamDirectShow::CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool raw)
{
    // Raw copies are refused because the buffers hold finished RGBA pictures only.
    if (mediaSeeking_ == nullptr || raw || destination == nullptr || !frames_.Exists())
        return false;
    frames_.CopyFront(destination, pitch);

    // Counted before the test, so the first refresh comes with the 25th copy, not the first.
    if (++framesCopied_ % kVolumeRefreshCopies == 0)
    {
        // Sent again so that a change of the master volume reaches the
        // graph.
        SetVolume(volume_);
    }

    // At most one copy per interval: the caller waits for the rest of it.
    const std::uint64_t elapsed = setup_.timing.nowMilliseconds() - lastCopyMs_;
    // A copy 10 ms after the last one sleeps for 15 ms; one after 25 ms or more does not wait. The
    // sleep blocks the calling thread, and the picture has already been copied by then.
    if (elapsed < kCopyIntervalMs)
        setup_.timing.sleep(static_cast<std::uint32_t>(kCopyIntervalMs - elapsed));
    // Read again after the sleep, so the next interval counts from the end of this wait.
    lastCopyMs_ = setup_.timing.nowMilliseconds();
    return true;
}

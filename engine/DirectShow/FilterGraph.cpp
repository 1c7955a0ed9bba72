/*
 * Builds a playback graph from one source and its renderers and drives it as a single player.
 * Render joins a source pin to a renderer; Run, Pause and Stop then move the shared timeline and
 * start or join the source's streaming thread, on which samples are pushed into the renderers. The
 * timeline is switched before the thread is started or joined, because renderers wait on it.
 * Stream ends come back through NotifyStreamComplete under completionMutex_ and become one
 * completion event.
 */
#include "DirectShow/FilterGraph.h"

#include "DirectShow/AudioRenderer.h"
#include "DirectShow/BaseVideoRenderer.h"
#include "DirectShow/OutputPin.h"
#include "DirectShow/SourceFilter.h"

#include "core/Stream.h"
#include "core/TextEncoding.h"

#include <algorithm>

namespace DirectShow
{
namespace
{
constexpr char16_t kAudioRendererName[] = u"Audio Renderer";
// Longest source path taken, in UTF-8 bytes.
constexpr std::uint32_t kMaxSourcePathBytes = 4096;

template <typename Interface>
Result HandOut(Interface* object, Interface** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = object;
    return object != nullptr ? S_OK : E_NOINTERFACE;
}
} // namespace

FilterGraph::FilterGraph(GraphEnvironment environment)
    : environment_(std::move(environment)), timeline_(environment_.clock)
{
}

FilterGraph::~FilterGraph()
{
    Stop();
    // The source goes first: its streaming thread is over, and no pin
    // points at a renderer that is gone.
    for (auto& filter : filters_)
        if (filter.get() == source_)
            filter.reset();
    filters_.clear();
}

Filter* FilterGraph::Adopt(std::unique_ptr<Filter> filter, const char16_t* name)
{
    filter->graph_ = this;
    filter->name_ = name != nullptr ? name : u"";
    // Growing the vector moves the owning pointers but not the filters, so the raw pointer
    // returned here and kept in source_ or audioRenderer_ holds until the filter is destroyed.
    filters_.push_back(std::move(filter));
    return filters_.back().get();
}

Result FilterGraph::AddFilter(std::unique_ptr<Filter> filter, const char16_t* name)
{
    if (!filter)
        return E_POINTER;
    if (name != nullptr && std::any_of(filters_.begin(), filters_.end(),
                                       [name](const auto& other) { return other->GetName() == name; }))
        return E_FAIL;
    Adopt(std::move(filter), name);
    return S_OK;
}

Result FilterGraph::AddSourceFilter(const char16_t* path, const char16_t* name, SourceFilter** source)
{
    if (path == nullptr || source == nullptr)
        return E_POINTER;
    *source = nullptr;
    if (source_ != nullptr)
        return E_UNEXPECTED;
    std::string utf8(kMaxSourcePathBytes, '\0');
    std::uint32_t length = 0;
    if (!Utf16ToUtf8(utf8.data(), kMaxSourcePathBytes, &length, path, Utf16Length(path), 0xFFFD, nullptr) ||
        length >= kMaxSourcePathBytes)
        return E_INVALIDARG;
    utf8.resize(length);
    std::unique_ptr<Stream> stream = environment_.openSource ? environment_.openSource(path) : nullptr;
    std::unique_ptr<SourceFilter> filter = SourceFilter::Open(std::move(stream), utf8);
    if (!filter)
        return E_FAIL;
    source_ = static_cast<SourceFilter*>(Adopt(std::move(filter), name));
    *source = source_;
    return S_OK;
}

Result FilterGraph::Render(OutputPin* pin)
{
    if (pin == nullptr)
        return E_POINTER;
    if (pin->IsConnected())
        return E_UNEXPECTED;
    const MediaType& type = pin->GetMediaType();
    SampleReceiver* receiver = nullptr;
    if (type.majorType == MajorType::Video)
    {
        // The first free renderer that accepts the type wins; one that refuses stays unconnected
        // and can serve a later pin.
        for (const auto& filter : filters_)
        {
            auto* renderer = dynamic_cast<BaseVideoRenderer*>(filter.get());
            if (renderer != nullptr && !renderer->IsConnected() && Succeeded(renderer->ReceiveConnection(type)))
            {
                receiver = renderer;
                break;
            }
        }
    }
    else if (audioRenderer_ == nullptr)
    {
        auto renderer = std::make_unique<AudioRenderer>(environment_.createAudioOutput);
        // The renderer is adopted only after it accepts the type. A refused one is destroyed here
        // and audioRenderer_ stays null, so another sound pin can still be tried.
        if (Succeeded(renderer->ReceiveConnection(type)))
        {
            audioRenderer_ = renderer.get();
            receiver = renderer.get();
            Adopt(std::move(renderer), kAudioRendererName);
        }
    }
    if (receiver == nullptr)
        return E_FAIL;
    pin->Connect(receiver);
    return S_OK;
}

Result FilterGraph::QueryInterface(MediaControl** out) { return HandOut<MediaControl>(this, out); }
Result FilterGraph::QueryInterface(MediaPosition** out) { return HandOut<MediaPosition>(this, out); }
Result FilterGraph::QueryInterface(MediaSeeking** out) { return HandOut<MediaSeeking>(this, out); }
Result FilterGraph::QueryInterface(MediaEvent** out) { return HandOut<MediaEvent>(&events_, out); }
Result FilterGraph::QueryInterface(BasicAudio** out) { return HandOut<BasicAudio>(audioRenderer_, out); }

void FilterGraph::StartStreaming(ReferenceTime position)
{
    {
        // The counts are set before the thread exists, so a very short stream cannot report its
        // end against those of the previous start.
        std::lock_guard<std::mutex> guard(completionMutex_);
        renderedStreams_ = source_->CountConnectedPins();
        completedStreams_ = 0;
    }
    source_->StartStreaming(position);
}

Result FilterGraph::Run()
{
    if (source_ == nullptr)
        return E_UNEXPECTED;
    // State and position are read first because the timeline's Run overwrites the state. Only a
    // stopped graph needs a new streaming thread; after a pause the earlier one is kept.
    const bool stopped = timeline_.GetState() == GraphTimeline::State::Stopped;
    const ReferenceTime position = timeline_.GetPosition();
    timeline_.Run();
    if (stopped)
        StartStreaming(position);
    if (audioRenderer_ != nullptr)
        audioRenderer_->OnRun();
    return S_OK;
}

Result FilterGraph::Pause()
{
    if (source_ == nullptr)
        return E_UNEXPECTED;
    const bool stopped = timeline_.GetState() == GraphTimeline::State::Stopped;
    // The timeline must leave Stopped before the thread starts, or the first wait would return
    // false and end the streaming. Paused, that wait blocks until Run.
    timeline_.Pause();
    if (stopped)
        StartStreaming(timeline_.GetPosition());
    if (audioRenderer_ != nullptr)
        audioRenderer_->OnPause();
    events_.Post(EC_PAUSED, S_OK, 0);
    return S_OK;
}

Result FilterGraph::Stop()
{
    // Stopping the timeline first wakes a renderer blocked in WaitForPosition, so Receive returns
    // E_ABORT and the join can finish. In the other order, a paused graph would wait on its thread
    // for ever.
    timeline_.Stop();
    if (source_ != nullptr)
        source_->StopStreaming();
    if (audioRenderer_ != nullptr)
        audioRenderer_->OnPause();
    return S_OK;
}

// The timeline runs on past the end of the file, so with a 5 s duration a position of 5.2 s is
// given as 5 s. A duration of 0 sets no upper limit.
ReferenceTime FilterGraph::ClampedPosition()
{
    const ReferenceTime position = std::max<ReferenceTime>(0, timeline_.GetPosition());
    const ReferenceTime duration = source_ != nullptr ? source_->GetDuration() : 0;
    return duration > 0 ? std::min(position, duration) : position;
}

Result FilterGraph::put_CurrentPosition(double seconds)
{
    // Written as a negation so that NaN is refused too. The upper bound keeps the product in
    // range: 1.0e9 s is 1.0e16 units, well within 64 bits.
    if (!(seconds >= 0.0) || seconds > 1.0e9)
        return E_INVALIDARG;
    // The state is saved before Stop and restored afterwards, so the thread restarts at the new
    // position. A paused graph posts EC_PAUSED again on the way.
    const GraphTimeline::State state = timeline_.GetState();
    Stop();
    timeline_.SetPosition(static_cast<ReferenceTime>(seconds * static_cast<double>(kUnitsPerSecond)));
    if (state == GraphTimeline::State::Running)
        return Run();
    if (state == GraphTimeline::State::Paused)
        return Pause();
    return S_OK;
}

Result FilterGraph::IsFormatSupported(TimeFormat format)
{
    return format == TimeFormat::MediaTime ? S_OK : S_FALSE;
}

// Media time is the only format, so there is nothing to switch.
Result FilterGraph::SetTimeFormat(TimeFormat format)
{
    // Compared with S_OK because S_FALSE also counts as success under Succeeded.
    return IsFormatSupported(format) == S_OK ? S_OK : E_INVALIDARG;
}

Result FilterGraph::GetDuration(ReferenceTime* duration)
{
    if (duration == nullptr)
        return E_POINTER;
    *duration = source_ != nullptr ? source_->GetDuration() : 0;
    return S_OK;
}

Result FilterGraph::GetPositions(ReferenceTime* current, ReferenceTime* stop)
{
    if (current != nullptr)
        *current = ClampedPosition();
    if (stop != nullptr)
        *stop = source_ != nullptr ? source_->GetDuration() : 0;
    return S_OK;
}

void FilterGraph::Notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2)
{
    events_.Post(code, param1, param2);
}

void FilterGraph::NotifyStreamComplete()
{
    // With picture and sound connected, renderedStreams_ is 2 and the second call posts
    // EC_COMPLETE. The equality test posts it once per start.
    std::lock_guard<std::mutex> guard(completionMutex_);
    if (++completedStreams_ == renderedStreams_)
        events_.Post(EC_COMPLETE, S_OK, 0);
}
} // namespace DirectShow

#pragma once

#include "DirectShow/AudioOutput.h"
#include "DirectShow/GraphInterfaces.h"
#include "DirectShow/GraphTimeline.h"
#include "DirectShow/MediaEventQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Stream;

namespace DirectShow
{
class AudioRenderer;
class Filter;
class OutputPin;
class SourceFilter;

// What a graph takes from its owner.
struct GraphEnvironment
{
    GraphTimeline::Clock clock = GraphTimeline::SystemClock();
    // The sound track's output; without one a sound pin cannot be rendered.
    AudioOutputFactory createAudioOutput;
    // The bytes of the file a source filter is asked for; when it gives
    // none, the source filter opens the path itself.
    std::function<std::unique_ptr<Stream>(const std::u16string& path)> openSource;
};

// A graph of filters: a source filter that decodes a file, the renderers
// its pins are connected to, and the run control, position, event and
// volume interfaces over them. The graph owns its filters. Control belongs
// to one thread; the streaming thread only waits on the timeline and posts
// events.
class FilterGraph final : public MediaControl, public MediaPosition, public MediaSeeking
{
public:
    explicit FilterGraph(GraphEnvironment environment);
    ~FilterGraph() override;
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // Takes the filter also when it refuses it.
    Result AddFilter(std::unique_ptr<Filter> filter, const char16_t* name);
    // Opens the file; failure when it holds nothing that can be decoded.
    Result AddSourceFilter(const char16_t* path, const char16_t* name, SourceFilter** source);
    // Connects a picture pin to a video renderer of the graph that accepts
    // its type, and a sound pin to a new audio renderer.
    Result Render(OutputPin* pin);

    // The graph's interfaces; E_NOINTERFACE (null) for volume control
    // without a rendered sound track.
    Result QueryInterface(MediaControl** out);
    Result QueryInterface(MediaPosition** out);
    Result QueryInterface(MediaSeeking** out);
    Result QueryInterface(MediaEvent** out);
    Result QueryInterface(BasicAudio** out);

    Result Run() override;
    Result Pause() override;
    // Returns once the streaming thread has ended.
    Result Stop() override;

    Result put_CurrentPosition(double seconds) override;

    Result IsFormatSupported(TimeFormat format) override;
    Result SetTimeFormat(TimeFormat format) override;
    Result GetDuration(ReferenceTime* duration) override;
    Result GetPositions(ReferenceTime* current, ReferenceTime* stop) override;

    // For the filters.
    GraphTimeline& GetTimeline() { return timeline_; }
    void Notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2);
    // A renderer saw the end of its stream; EC_COMPLETE follows the last.
    void NotifyStreamComplete();

private:
    Filter* Adopt(std::unique_ptr<Filter> filter, const char16_t* name);
    void StartStreaming(ReferenceTime position);
    ReferenceTime ClampedPosition();

    GraphEnvironment environment_;
    GraphTimeline timeline_;
    MediaEventQueue events_;
    std::vector<std::unique_ptr<Filter>> filters_;
    SourceFilter* source_ = nullptr;
    AudioRenderer* audioRenderer_ = nullptr;

    std::mutex completionMutex_;
    std::uint32_t renderedStreams_ = 0;
    std::uint32_t completedStreams_ = 0;
};
} // namespace DirectShow

#include "FuzzReaders.h"

#include "VideoRenderer/TextureRendererFilter.h"
#include "VideoRenderer/VideoFrameBufferPair.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "DirectShow/OutputPin.h"
#include "DirectShow/SourceFilter.h"

#include <memory>
#include <vector>

namespace
{
// Pictures larger than this are not connected, so one input cannot ask for
// gigabytes.
constexpr std::uint64_t kMaxFuzzedPixels = 1u << 18;
// Samples taken from one input before the streaming is ended.
constexpr std::uint32_t kMaxFuzzedSamples = 96;

// Takes the samples of one pin as a renderer would, on the calling thread
// and without waiting for their times.
class FuzzSampleSink final : public DirectShow::SampleReceiver
{
public:
    FuzzSampleSink(std::uint32_t& taken, TextureRendererFilter* pictures) : taken_(taken), pictures_(pictures) {}

    DirectShow::Result ReceiveConnection(const DirectShow::MediaType&) override { return DirectShow::S_OK; }
    DirectShow::Result Receive(DirectShow::MediaSample& sample) override
    {
        if (++taken_ > kMaxFuzzedSamples)
            return DirectShow::E_ABORT;
        if (sample.GetEnd() < sample.GetStart() && pictures_ == nullptr)
            FuzzFailure("a sound sample ends before it starts");
        if (pictures_ != nullptr && pictures_->DoRenderSample(&sample) != DirectShow::S_OK)
            FuzzFailure("a picture of the connected size was refused");
        return DirectShow::S_OK;
    }
    void EndOfStream() override {}

private:
    std::uint32_t& taken_;
    TextureRendererFilter* pictures_;
};

// The bytes as a "wmv" or "avi" file behind the filter graph's source
// filter: every track it offers is connected, pictures go through the
// texture renderer filter into RGBA frame buffers, and the file streams
// from its start to its end.
std::uint32_t ReadGraphSourceFile(const std::uint8_t* data, std::size_t size)
{
    auto stream = std::make_unique<MemoryStream>();
    if (!stream->Open(data, size, OpenMode::kRead))
        return 0;
    std::unique_ptr<DirectShow::SourceFilter> source = DirectShow::SourceFilter::Open(std::move(stream), "");
    if (!source)
        return 0;

    std::uint32_t taken = 0;
    std::vector<std::unique_ptr<FuzzSampleSink>> sinks;
    TextureRendererFilter pictures;
    VideoFrameBufferPair frames;
    pictures.SetFrames(&frames);
    for (DirectShow::OutputPin* pin : source->GetPins())
    {
        const DirectShow::MediaType& type = pin->GetMediaType();
        TextureRendererFilter* renderer = nullptr;
        if (type.majorType == DirectShow::MajorType::Video)
        {
            if (frames.Exists() || pictures.CheckMediaType(type) != DirectShow::S_OK)
                continue;
            const DirectShow::BitmapInfoHeader& bitmap = type.videoInfo->bitmap;
            if (std::uint64_t(bitmap.width) * std::uint64_t(bitmap.height) > kMaxFuzzedPixels ||
                pictures.SetMediaType(&type) != DirectShow::S_OK ||
                !frames.Allocate(static_cast<std::uint32_t>(pictures.GetWidth()),
                                 static_cast<std::uint32_t>(pictures.GetHeight())))
                continue;
            renderer = &pictures;
        }
        sinks.push_back(std::make_unique<FuzzSampleSink>(taken, renderer));
        pin->Connect(sinks.back().get());
    }
    source->StreamFrom(0);
    if (frames.Exists())
    {
        std::vector<std::uint8_t> rgba(std::size_t{frames.GetWidth()} * frames.GetHeight() * 4);
        frames.CopyFront(rgba.data(), frames.GetWidth() * 4);
    }
    return taken;
}

const FuzzReaderRegistration graphSourceFileRegistration("GraphSourceFile", ReadGraphSourceFile);
} // namespace

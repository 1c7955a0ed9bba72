#pragma once

#include "DirectShow/Filter.h"
#include "DirectShow/SampleReceiver.h"

namespace DirectShow
{
// The base of a filter that shows pictures: it connects when the derived
// filter accepts a type, and hands it every sample on the streaming thread
// once the sample's presentation time has come; the end of the stream is
// reported to the graph once the last picture's time is over.
class BaseVideoRenderer : public Filter, public SampleReceiver
{
public:
    bool IsConnected() const { return connected_; }

    // CheckMediaType first, then SetMediaType.
    Result ReceiveConnection(const MediaType& type) override;
    Result Receive(MediaSample& sample) override;
    void EndOfStream() override;

    // S_OK for a type the filter takes.
    virtual Result CheckMediaType(const MediaType& type) = 0;
    virtual Result SetMediaType(const MediaType* type) = 0;
    virtual Result DoRenderSample(MediaSample* sample) = 0;

private:
    bool connected_ = false;
    // Streaming thread only.
    ReferenceTime lastEnd_ = 0;
};
} // namespace DirectShow

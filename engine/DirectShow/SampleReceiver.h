#pragma once

#include "DirectShow/GraphResult.h"
#include "DirectShow/MediaSample.h"
#include "DirectShow/MediaType.h"

namespace DirectShow
{
// The input side of a pin connection: it agrees on a media type, then takes
// the samples on the streaming thread and the end of the stream.
class SampleReceiver
{
public:
    virtual ~SampleReceiver() = default;
    // Accepts the type for the connection, or refuses it with a failure.
    virtual Result ReceiveConnection(const MediaType& type) = 0;
    // Returns once the sample is handled; E_ABORT when the graph stopped
    // meanwhile, which ends the streaming.
    virtual Result Receive(MediaSample& sample) = 0;
    virtual void EndOfStream() = 0;
};
} // namespace DirectShow

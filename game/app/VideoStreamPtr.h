#pragma once

#include "VideoRenderer/VideoStream.h"

#include <memory>

// Stops a video stream and hands it back to the video system.
struct VideoStreamRelease
{
    void operator()(VideoStream* stream) const
    {
        stream->Stop();
        stream->Destroy();
    }
};

using VideoStreamPtr = std::unique_ptr<VideoStream, VideoStreamRelease>;

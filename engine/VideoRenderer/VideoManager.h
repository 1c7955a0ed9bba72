#pragma once

#include "core/CriticalSection.h"

#include <vector>

class DAL_Device;
class VideoStream;

// The process-wide registry of live video streams, and the render device
// their frame textures are made on. The list is only kept, never walked.
class VideoManager
{
public:
    // Made on first use; deleted at program exit.
    static VideoManager* Instance();

    VideoManager();
    ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    void Register(VideoStream* stream);
    // Removes the first entry equal to stream, keeping the others' order;
    // nothing when it is absent.
    void Unregister(VideoStream* stream);
    std::vector<VideoStream*> GetStreams();

    // The device that the streams create their frame textures with; set by
    // the owner of the render device. Null: the streams make no textures.
    void SetDevice(DAL_Device* device);
    DAL_Device* GetDevice();

private:
    CriticalSection lock_;
    std::vector<VideoStream*> streams_;
    DAL_Device* device_ = nullptr;
};

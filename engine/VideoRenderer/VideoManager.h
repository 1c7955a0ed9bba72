#pragma once

#include "core/CriticalSection.h"
#include "render/RenderDeviceUser.h"

#include <vector>

class DAL_Device;
class VideoStream;

// The process-wide registry of live video streams, and the render device
// their frame textures are made on: the renderer's, from its start until
// its shutdown. Before the device goes or loses its resources every live
// stream lets go of its frame textures; a stream makes new ones on the
// device that comes next.
class VideoManager final : public RenderDeviceUser
{
public:
    // Made on first use; deleted at program exit.
    static VideoManager* Instance();

    VideoManager();
    ~VideoManager() override;
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    void Register(VideoStream* stream);
    // Removes the first entry equal to stream, keeping the others' order;
    // nothing when it is absent.
    void Unregister(VideoStream* stream);
    std::vector<VideoStream*> GetStreams();

    // The device that the streams create their frame textures with. Null:
    // the streams make no textures.
    void SetDevice(DAL_Device* device);
    DAL_Device* GetDevice();

    void OnRenderDeviceReady(DAL_Device& device) override;
    void OnRenderDeviceLost() override;
    void OnRenderDeviceShutdown() override;

private:
    // Every live stream's frame textures go, and no new ones are made
    // until a device is set again.
    void LetGoOfDevice();

    CriticalSection lock_;
    std::vector<VideoStream*> streams_;
    DAL_Device* device_ = nullptr;
};

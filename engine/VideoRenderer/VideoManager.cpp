/*
 * Keeps the list of live streams and the current render device behind one lock. The manager joins
 * the render device users when it is made, and their callbacks drive it: a ready device is stored,
 * a lost or closing one makes the streams drop their textures and is then forgotten. Streams ask
 * for the device when they make textures.
 */
#include "VideoRenderer/VideoManager.h"

#include "VideoRenderer/VideoStream.h"

#include "render/RenderDeviceUsers.h"

#include <algorithm>
#include <memory>

VideoManager* VideoManager::Instance()
{
    static const std::unique_ptr<VideoManager> instance = std::make_unique<VideoManager>();
    return instance.get();
}

VideoManager::VideoManager()
{
    lock_.Create();
    RenderDeviceUsers::Instance().Add(this);
}

VideoManager::~VideoManager()
{
    // Leaves the device users first, so no callback comes to use the lock once it is destroyed.
    RenderDeviceUsers::Instance().Remove(this);
    lock_.Destroy();
}

void VideoManager::Register(VideoStream* stream)
{
    CriticalSectionGuard guard(lock_);
    streams_.push_back(stream);
}

void VideoManager::Unregister(VideoStream* stream)
{
    CriticalSectionGuard guard(lock_);
    const auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found != streams_.end())
        streams_.erase(found);
}

std::vector<VideoStream*> VideoManager::GetStreams()
{
    CriticalSectionGuard guard(lock_);
    // The list is copied under the lock, but the streams are not owned: a pointer in the copy is
    // good only while its stream lives.
    return streams_;
}

void VideoManager::SetDevice(DAL_Device* device)
{
    CriticalSectionGuard guard(lock_);
    device_ = device;
}

DAL_Device* VideoManager::GetDevice()
{
    CriticalSectionGuard guard(lock_);
    return device_;
}

void VideoManager::OnRenderDeviceReady(DAL_Device& device)
{
    SetDevice(&device);
}

void VideoManager::OnRenderDeviceLost()
{
    LetGoOfDevice();
}

void VideoManager::OnRenderDeviceShutdown()
{
    LetGoOfDevice();
}

void VideoManager::LetGoOfDevice()
{
    // Held for the whole walk: a dying stream needs this lock to unregister, so no listed stream's
    // textures vanish halfway.
    CriticalSectionGuard guard(lock_);
    for (VideoStream* stream : streams_)
        stream->ReleaseTextures();
    device_ = nullptr;
}

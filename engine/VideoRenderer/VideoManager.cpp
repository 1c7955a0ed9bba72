#include "VideoRenderer/VideoManager.h"

#include <algorithm>
#include <memory>

VideoManager* VideoManager::Instance()
{
    static const std::unique_ptr<VideoManager> instance = std::make_unique<VideoManager>();
    return instance.get();
}

VideoManager::VideoManager() { lock_.Create(); }

VideoManager::~VideoManager() { lock_.Destroy(); }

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

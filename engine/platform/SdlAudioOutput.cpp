#include "platform/SdlAudioOutput.h"

#include "platform/SdlThreadData.h"

#include <SDL.h>

SdlAudioOutput::~SdlAudioOutput()
{
    Close();
}

// The sound thread that opens and closes the output is ours, so each end of
// the subsystem's use frees that thread's SDL data.
bool SdlAudioOutput::Open(std::uint32_t sampleRate, std::uint32_t channels)
{
    if (IsOpen() || sampleRate == 0 || channels == 0 || channels > 8)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        ReleaseSdlThreadData();
        return false;
    }
    subsystemStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(sampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    // No callback: frames arrive through the queue. Without allowed changes
    // SDL converts to the card's own format itself.
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
    {
        Close();
        return false;
    }
    device_ = device;
    bytesPerFrame_ = channels * static_cast<std::uint32_t>(sizeof(float));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close()
{
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystemStarted_)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ReleaseSdlThreadData();
    }
    subsystemStarted_ = false;
}

std::uint32_t SdlAudioOutput::GetQueuedFrames() const
{
    return IsOpen() ? SDL_GetQueuedAudioSize(device_) / bytesPerFrame_ : 0;
}

bool SdlAudioOutput::Queue(const float* samples, std::uint32_t frames)
{
    if (!IsOpen())
        return false;
    return SDL_QueueAudio(device_, samples, frames * bytesPerFrame_) == 0;
}

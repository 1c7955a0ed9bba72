#pragma once

#include "VideoRenderer/VideoSound.h"

#include "DirectShow/AudioOutput.h"

#include <functional>
#include <memory>

// The graph's sound output as a sound of the engine. The graph's gain holds
// the master volume already, which the sound device applies as well: it is
// divided out, so the master volume counts once.
class VideoSoundAudioOutput final : public DirectShow::AudioOutput
{
public:
    VideoSoundAudioOutput(std::unique_ptr<VideoSound> sound, std::function<float()> masterVolume)
        : sound_(std::move(sound)), masterVolume_(std::move(masterVolume))
    {
    }

    bool Write(const void* data, std::uint32_t bytes) override { return sound_->Write(data, bytes); }
    void Play() override { sound_->Play(); }
    void Pause() override { sound_->Pause(); }
    void SetGain(float gain) override;
    // A sound not yet started by the sound thread still answers "new".
    bool HasRunDry() override
    {
        const std::int32_t state = sound_->GetState();
        return state != VideoSound::kNew && state != VideoSound::kPlaying && state != VideoSound::kPaused;
    }

private:
    std::unique_ptr<VideoSound> sound_;
    std::function<float()> masterVolume_;
};

/*
 * Sets the sound's volume to gain over master, held to 0 to 1: gain 0.4 at master 0.5 gives 0.8,
 * and a master of 0 gives silence instead of a division by zero.
 */
#include "VideoRenderer/VideoSoundAudioOutput.h"

#include <algorithm>

void VideoSoundAudioOutput::SetGain(float gain)
{
    const float master = masterVolume_ ? masterVolume_() : 1.0f;
    sound_->SetVolume(master > 0.0f ? std::clamp(gain / master, 0.0f, 1.0f) : 0.0f);
}

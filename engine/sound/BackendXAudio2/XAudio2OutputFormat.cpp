/*
 * Takes an output's channels, mask and rate from its details, capping the rate (96000 becomes
 * 48000, 44100 stays) and deriving the layout from the mask.
 */
#include "sound/BackendXAudio2/XAudio2OutputFormat.h"

#include <algorithm>

XAudio2OutputFormat XAudio2OutputFormat::Of(const FAudioDeviceDetails& details)
{
    XAudio2OutputFormat format;
    format.channels = details.OutputFormat.Format.nChannels;
    format.channelMask = details.OutputFormat.dwChannelMask;
    format.sampleRate = std::min(details.OutputFormat.Format.nSamplesPerSec, kMaxSampleRate);
    format.layout = SAL_SpeakerLayoutFromChannelMask(format.channelMask);
    return format;
}

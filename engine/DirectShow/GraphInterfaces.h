#pragma once

#include "DirectShow/GraphResult.h"

#include <cstdint>

// The interfaces a caller reaches through a filter graph: run control,
// moving the position, position and duration in media time, the event queue
// and the volume of the sound track.
namespace DirectShow
{
class MediaControl
{
public:
    virtual ~MediaControl() = default;
    virtual Result Run() = 0;
    virtual Result Pause() = 0;
    virtual Result Stop() = 0;
};

class MediaPosition
{
public:
    virtual ~MediaPosition() = default;
    // Where playback goes on from, in seconds.
    virtual Result put_CurrentPosition(double seconds) = 0;
};

class MediaSeeking
{
public:
    virtual ~MediaSeeking() = default;
    // S_OK for a format the graph seeks in, S_FALSE otherwise.
    virtual Result IsFormatSupported(TimeFormat format) = 0;
    virtual Result SetTimeFormat(TimeFormat format) = 0;
    virtual Result GetDuration(ReferenceTime* duration) = 0;
    virtual Result GetPositions(ReferenceTime* current, ReferenceTime* stop) = 0;
};

class MediaEvent
{
public:
    virtual ~MediaEvent() = default;
    // Takes the oldest event, waiting at most timeoutMs for one; E_ABORT
    // when none came.
    virtual Result GetEvent(std::int32_t* code, std::intptr_t* param1, std::intptr_t* param2,
                            std::int32_t timeoutMs) = 0;
    virtual Result FreeEventParams(std::int32_t code, std::intptr_t param1, std::intptr_t param2) = 0;
};

class BasicAudio
{
public:
    virtual ~BasicAudio() = default;
    // Hundredths of a decibel from kVolumeSilence to kVolumeFull.
    virtual Result put_Volume(std::int32_t level) = 0;
    virtual Result get_Volume(std::int32_t* level) = 0;
};
} // namespace DirectShow

/*
 * Builds the device around the rig's own clock and capture and drives it by hand.
 */
#include "support/XAudio2Rig.h"

#include <cstdlib>

XAudio2Rig::XAudio2Rig()
{
    // SDL reads the driver's name when its audio starts, so it is set before the device exists.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundOutputChoice output;
    output.kind = SoundOutputKind::Memory;
    output.capture = capture;
    output.framesPerStep = kFramesPerStep;
    device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device(output, clock));
}

bool XAudio2Rig::Create()
{
    return device->Create(-1, 16, 4, FAUDIO_DEFAULT_PROCESSOR);
}

void XAudio2Rig::Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        clock.counter += 10;
        device->Update();
    }
}

/*
 * Sets up an OpenAL device that renders into a capture buffer; the clock advances by 10 ticks
 * before each update, so a step's update already sees the new time.
 */
#include "support/LoopbackRig.h"

LoopbackRig::LoopbackRig()
{
    SoundOutputChoice output;
    output.kind = SoundOutputKind::Memory;
    output.capture = capture;
    output.framesPerStep = kFramesPerStep;
    device = RefHolder<SAL_OAL_Device>::Adopt(new SAL_OAL_Device(output, clock));
}

bool LoopbackRig::Create(std::int32_t speakerLayout, std::uint32_t maxMonoSources, std::uint32_t maxStereoSources)
{
    return device->Create(-1, speakerLayout, kRate, maxMonoSources, maxStereoSources);
}

void LoopbackRig::Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        clock.counter += 10;
        device->Update();
    }
}

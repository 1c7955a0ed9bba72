/*
 * Supplies one constant record that describes the back end's output device, built on the first
 * call and shared by later ones.
 */
#include "sound/BackendOpenAL/OpenALOutputDevice.h"

#include "sound/SAL_SpeakerLayout.h"

namespace
{
    SoundOutputDevice MakeRecord()
    {
        SoundOutputDevice device;
        device.name.AssignCString("SAL - OpenALSoft");
        device.description.AssignCString("1.0");
        device.speakerLayout = SAL_SPEAKERS_STEREO;
        device.capabilities = 1;
        return device;
    }
}

const SoundOutputDevice& GetOpenALOutputDevice()
{
    // Initialization of a local static is thread-safe.
    static const SoundOutputDevice device = MakeRecord();
    return device;
}

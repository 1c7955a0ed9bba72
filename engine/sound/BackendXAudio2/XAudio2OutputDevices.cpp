/*
 * Lists sound outputs by asking a short-lived engine for its device details and turning each into
 * a SoundOutputDevice. The wide name is copied out of the details, cut at its first 0 and
 * converted to UTF-8, and the speaker layout comes from the channel mask. The engine is stopped
 * and released before the list is returned.
 */
#include "sound/BackendXAudio2/XAudio2OutputDevices.h"

#include "platform/SdlThreadData.h"
#include "sound/BackendXAudio2/XAudio2Engine.h"
#include "sound/SAL_SpeakerLayout.h"

#include <cstring>

namespace
{
    constexpr std::uint32_t kNameUnits = sizeof(FAudioDeviceDetails::DisplayName) / sizeof(std::int16_t);

    String Utf8Name(const char16_t* units, std::uint32_t capacity)
    {
        // The capacity is tested before the unit is read, so a name that fills its array without a
        // closing 0 is not read past the end.
        std::uint32_t length = 0;
        while (length < capacity && units[length] != 0)
            ++length;
        String name;
        name.AssignUtf16(units, length);
        return name;
    }
}

SoundOutputDevice MakeXAudio2OutputDevice(const char16_t* displayName, std::uint32_t capacity,
                                          std::uint32_t channelMask)
{
    SoundOutputDevice device;
    device.name = Utf8Name(displayName, capacity);
    device.description.AssignCString("XAudio 2.0");
    device.speakerLayout = SAL_SpeakerLayoutFromChannelMask(channelMask);
    device.capabilities = 0xFFFF;
    return device;
}

String XAudio2DisplayName(const FAudioDeviceDetails& details)
{
    char16_t name[kNameUnits];
    std::memcpy(name, details.DisplayName, sizeof(name));
    return Utf8Name(name, kNameUnits);
}

bool EnumerateXAudio2OutputDevices(std::uint32_t processor, std::vector<SoundOutputDevice>& devices)
{
    FAudio* engine = CreateXAudio2Engine(processor);
    if (engine == nullptr)
        return false;
    std::uint32_t count = 0;
    // A failed count is treated as no outputs: the engine is still torn down and the result is
    // true with nothing added.
    if (FAudio_GetDeviceCount(engine, &count) != 0)
        count = 0;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        // An output whose details cannot be read keeps its place, nameless,
        // so that list indices stay the engine's device indices.
        FAudioDeviceDetails details{};
        if (FAudio_GetDeviceDetails(engine, index, &details) != 0)
            details = FAudioDeviceDetails{};
        // The platform keeps wide characters as 16-bit integers.
        char16_t name[kNameUnits];
        std::memcpy(name, details.DisplayName, sizeof(name));
        devices.push_back(MakeXAudio2OutputDevice(name, kNameUnits, details.OutputFormat.dwChannelMask));
    }
    FAudio_StopEngine(engine);
    FAudio_Release(engine);
    ReleaseSdlThreadData();
    return true;
}

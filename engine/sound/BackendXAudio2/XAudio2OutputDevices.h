#pragma once

#include "core/String.h"
#include "sound/SoundOutputDevice.h"

#include <FAudio.h>

#include <cstdint>
#include <vector>

// The XAudio2 back end's entry for one output: the display name as UTF-8
// (the units up to the first 0 within capacity), description "XAudio 2.0",
// capabilities 0xFFFF and the layout of the output's channel mask.
SoundOutputDevice MakeXAudio2OutputDevice(const char16_t* displayName, std::uint32_t capacity,
                                          std::uint32_t channelMask);

// An output's display name as UTF-8, up to its first 0.
String XAudio2DisplayName(const FAudioDeviceDetails& details);

// Lists the outputs through a temporary engine on the given processors.
// False, with nothing listed, when no engine could be created.
bool EnumerateXAudio2OutputDevices(std::uint32_t processor, std::vector<SoundOutputDevice>& devices);

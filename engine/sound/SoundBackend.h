#pragma once

#include "core/RefHolder.h"
#include "sound/SAL_Device.h"
#include "sound/SoundOutputDevice.h"

#include <cstdint>

// The sound back ends' choice, the factory of their devices and their lists
// of output devices. The choice is stored before the sound thread starts and
// takes effect at the next device creation.

// GetActiveSoundBackend's answers.
constexpr std::uint32_t kSoundBackendOpenAL = 0;
constexpr std::uint32_t kSoundBackendXAudio2 = 2;
// Any processor, for XAudio2 engines.
constexpr std::uint32_t kXAudio2AnyProcessor = 0xFFFFFFFF;

// Non-zero chooses XAudio2, zero OpenAL.
void SetChosenSoundBackend(std::uint32_t flag);
// The back end of the last device creation.
std::uint32_t GetActiveSoundBackend();
// Taken only while XAudio2 is active; every XAudio2 engine created later
// runs on these processors.
void SetXAudio2Processor(std::uint32_t processor);
std::uint32_t GetXAudio2Processor();

// Called by the sound thread, which then owns the device. Makes the chosen
// back end the active one and creates its device; empty when the creation
// fails.
RefHolder<SAL_Device> CreateSoundDevice(std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate,
                                        std::uint32_t maxMonoVoices, std::uint32_t maxStereoVoices);

// The active back end's outputs. OpenAL has one fixed entry; XAudio2's are
// enumerated once, on the first call that finds the list empty.
std::uint32_t GetOutputDeviceCount();
// Null for an index beyond the list.
const SoundOutputDevice* GetOutputDevice(std::int32_t index);

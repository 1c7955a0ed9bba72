#pragma once

#include "sound/SoundDecoder.h"

#include <cstdint>
#include <memory>

// A decoder for the file by its extension, "wav", "ogg" or "mp3" in any
// letter case; none for any other extension or for a file it cannot open.
std::unique_ptr<SoundDecoder> CreateSoundDecoder(const String& path, bool looping, bool keepInMemory);

// The queue depth is the creator's wish and plays no part in decoding.
std::unique_ptr<SoundDecoder> CreateUserStreamDecoder(std::uint32_t formatCode, std::uint32_t sampleRate,
                                                      std::uint32_t queueDepth);

#pragma once

#include <FAudio.h>

#include <cstdint>

// A new XAudio2 engine on the given processors, allocating from the engine
// heap; null when it cannot be created.
FAudio* CreateXAudio2Engine(std::uint32_t processor);

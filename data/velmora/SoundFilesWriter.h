#pragma once

#include "DemoSetFolder.h"

// The catalogue's sounds: effects and engine loops as 16-bit WAV files,
// music as Ogg Vorbis.
class SoundFilesWriter
{
public:
    static constexpr float kMusicQuality = 0.2f;

    static bool Write(const DemoSetFolder& folder);
};

#pragma once

#include "PcmSound.h"

// The set's three music tracks, short loops of chords at 22050 Hz: the
// menu's, the calm flight's and the battle's.
class MusicRecipes
{
public:
    static constexpr std::uint32_t kSampleRate = 22050;

    static PcmSound Menu();
    static PcmSound Calm();
    static PcmSound Battle();
};

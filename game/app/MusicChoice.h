#pragma once

#include <cstdint>

class RuntimeRandom;

// What the music choice looks at.
struct MusicChoiceInputs
{
    // The menu's background scene rather than a chapter is running.
    bool menuScene = false;
    // Music already playing goes on.
    bool keepPlaying = false;
    bool musicPlaying = false;
    std::int32_t playingMusicId = 0;
    // The largest music ID of the ships in the world, 0 for none.
    std::int32_t highestShipMusicId = 0;
    // Ships of the hostile parties are alive.
    bool hostilesAlive = false;
};

constexpr std::int32_t kMenuMusicId = 311;

// The music ID to play, or 0 to leave the music as it is: the menu's track,
// else a ship's own music when it changes, else one of the eight battle
// tracks (11..18) while hostiles live or one of the eight calm ones (1..8).
std::int32_t ChooseMusicId(const MusicChoiceInputs& inputs, RuntimeRandom& random);

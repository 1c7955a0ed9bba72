/*
 * Takes the first rule that fits a snapshot of the scene, and draws a random number only for the
 * battle and calm tracks.
 */
#include "game/app/MusicChoice.h"

#include "core/RuntimeRandom.h"

std::int32_t ChooseMusicId(const MusicChoiceInputs& inputs, RuntimeRandom& random)
{
    if (inputs.keepPlaying && inputs.musicPlaying)
        return 0;
    if (inputs.menuScene)
        return kMenuMusicId;
    if (!inputs.keepPlaying && inputs.highestShipMusicId > 0 && inputs.highestShipMusicId != inputs.playingMusicId)
        return inputs.highestShipMusicId;
    const auto track = static_cast<std::int32_t>(random.Next() % 8);
    // A draw of 13 leaves 5, so 16 with hostiles alive and 6 without.
    return (inputs.hostilesAlive ? 11 : 1) + track;
}

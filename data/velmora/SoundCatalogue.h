#pragma once

#include "MusicRecipes.h"
#include "PcmSound.h"
#include "SoundEffectRecipes.h"

#include <cstdint>

// Every sound of the set: its ID in the game's sound table, the file it is
// written to and the recipe that makes it. The sound table and the sound
// files are both written from here, so they always agree.
class SoundCatalogue
{
public:
    using Recipe = PcmSound (*)();

    // Distances in tenths of world units, as the table keeps them.
    struct Effect
    {
        std::int32_t id;
        const char* fileName;
        float minDist;
        float maxDist;
        float volume;
        Recipe make;
    };

    // One file plays for every ID of the range.
    struct Music
    {
        std::int32_t firstId;
        std::int32_t lastId;
        const char* fileName;
        Recipe make;
    };

    struct EngineSample
    {
        const char* fileName;
        float volume;
        std::int32_t startRpm;
        std::int32_t endRpm;
        std::int32_t fadeIn;
        std::int32_t fadeOut;
        // The RPM at which the sample plays at its own pitch.
        std::int32_t pitchRpm;
        Recipe make;
    };

    static constexpr Effect kEffects[] = {
        {101, "Sounds/MenuClick.wav", 0.0f, 0.0f, 0.8f, &SoundEffectRecipes::MenuClick},
        {102, "Sounds/MenuMove.wav", 0.0f, 0.0f, 0.5f, &SoundEffectRecipes::MenuMove},
        {201, "Sounds/Laser.wav", 300.0f, 15000.0f, 0.7f, &SoundEffectRecipes::Laser},
        {202, "Sounds/MissileLaunch.wav", 300.0f, 15000.0f, 0.8f, &SoundEffectRecipes::MissileLaunch},
        {203, "Sounds/ExplosionSmall.wav", 500.0f, 30000.0f, 0.9f, &SoundEffectRecipes::SmallExplosion},
        {204, "Sounds/ExplosionLarge.wav", 1000.0f, 60000.0f, 1.0f, &SoundEffectRecipes::LargeExplosion},
        {205, "Sounds/EngineLoop.wav", 200.0f, 8000.0f, 0.5f, &SoundEffectRecipes::EngineLoop},
        {206, "Sounds/EngineDamaged.wav", 200.0f, 8000.0f, 0.6f, &SoundEffectRecipes::DamagedEngineLoop},
        {207, "Sounds/PlayerEngine.wav", 0.0f, 1000.0f, 0.5f, &SoundEffectRecipes::PlayerEngineLoop},
        {208, "Sounds/BoostOn.wav", 0.0f, 1000.0f, 0.7f, &SoundEffectRecipes::BoostOn},
        {209, "Sounds/BoostOff.wav", 0.0f, 1000.0f, 0.6f, &SoundEffectRecipes::BoostOff},
        {210, "Sounds/HyperjumpOn.wav", 0.0f, 20000.0f, 0.9f, &SoundEffectRecipes::HyperjumpOn},
        {211, "Sounds/HyperjumpOff.wav", 0.0f, 20000.0f, 0.9f, &SoundEffectRecipes::HyperjumpOff},
        {212, "Sounds/Flare.wav", 200.0f, 10000.0f, 0.6f, &SoundEffectRecipes::Flare},
        {213, "Sounds/Collect.wav", 0.0f, 5000.0f, 0.8f, &SoundEffectRecipes::Collect},
        {214, "Sounds/MissileFlight.wav", 200.0f, 8000.0f, 0.5f, &SoundEffectRecipes::MissileFlightLoop},
        {215, "Sounds/TurretShot.wav", 500.0f, 25000.0f, 0.8f, &SoundEffectRecipes::TurretShot},
        {216, "Sounds/Impact.wav", 200.0f, 10000.0f, 0.7f, &SoundEffectRecipes::Impact},
    };

    // The menu's track, the calm tracks 1..8 and the battle tracks 11..18
    // the game picks from.
    static constexpr Music kMusic[] = {
        {311, 311, "Music/Menu.ogg", &MusicRecipes::Menu},
        {1, 8, "Music/Calm.ogg", &MusicRecipes::Calm},
        {11, 18, "Music/Battle.ogg", &MusicRecipes::Battle},
    };

    // Package 0, the one the game selects, with one channel of a low and a
    // high band that cross over between 2500 and 3500 RPM.
    static constexpr std::int32_t kEnginePackage = 0;
    static constexpr std::int32_t kEngineChannel = 1;
    static constexpr std::int32_t kEngineMaxRpm = 6000;
    static constexpr EngineSample kEngineSamples[] = {
        {"Sounds/EngineLow.wav", 0.8f, 0, 3500, 0, 1000, 1500, &SoundEffectRecipes::EngineLowLoop},
        {"Sounds/EngineHigh.wav", 0.8f, 2500, 6000, 1000, 0, 4500, &SoundEffectRecipes::EngineHighLoop},
    };
};

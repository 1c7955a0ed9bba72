#pragma once

#include "PcmSound.h"

// The set's sound effects, each made from tones and noise at 22050 Hz. The
// loops (engines, missile flight) repeat without a click: their tones are
// whole numbers of cycles a second and they last one second.
class SoundEffectRecipes
{
public:
    static constexpr std::uint32_t kSampleRate = 22050;

    static PcmSound MenuClick();
    static PcmSound MenuMove();
    static PcmSound Laser();
    static PcmSound MissileLaunch();
    static PcmSound SmallExplosion();
    static PcmSound LargeExplosion();
    static PcmSound EngineLoop();
    static PcmSound DamagedEngineLoop();
    static PcmSound PlayerEngineLoop();
    static PcmSound BoostOn();
    static PcmSound BoostOff();
    static PcmSound HyperjumpOn();
    static PcmSound HyperjumpOff();
    static PcmSound Flare();
    static PcmSound Collect();
    static PcmSound MissileFlightLoop();
    static PcmSound TurretShot();
    static PcmSound Impact();
    // The player's engine mixer: a low and a high band.
    static PcmSound EngineLowLoop();
    static PcmSound EngineHighLoop();
};

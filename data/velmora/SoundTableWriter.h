#pragma once

#include "DemoSetFolder.h"

// "Parameters/sounds.bml", the game's sound table in the chunk form: the
// catalogue's effects, music and engine package under one top element.
class SoundTableWriter
{
public:
    static constexpr const char* kFileName = "Parameters/sounds.bml";
    // The Doppler shift at its natural strength.
    static constexpr float kVelocityMultiplier = 1.0f;

    static bool Write(const DemoSetFolder& folder);
};

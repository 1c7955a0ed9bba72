#pragma once

#include "DemoSetGameTest.h"

#include "particles/ParticleEffectSystem.h"
#include "scene/VisualEffectManager.h"

// The game on the demo set with its particle effects made and played, as
// the game's start-up makes them: a flight's explosions, trails and glows
// show, and none of them is named on stderr as not made.
class DemoSetEffectsGameTest : public DemoSetGameTest
{
protected:
    void StartGameRenderer() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSetGameTest::StartGameRenderer());
        StartParticleEffects(*GetVisualEffectManager());
    }

    void TearDown() override
    {
        game.Shutdown();
        StopParticleEffects();
        DemoSetGameTest::TearDown();
    }
};

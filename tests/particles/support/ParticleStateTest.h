#pragma once

#include "particles/ParticleState.h"

#include <gtest/gtest.h>

// Every particle test starts from the particle code's start-up state.
class ParticleStateTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetParticleStateForTests(); }
};

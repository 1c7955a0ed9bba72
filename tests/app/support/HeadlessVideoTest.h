#pragma once

#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

// SDL's video part on the dummy driver for the whole suite.
class HeadlessVideoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UseHeadlessSdl();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

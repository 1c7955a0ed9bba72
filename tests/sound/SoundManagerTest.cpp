/*
 * Covers the parts of the sound manager that work without its thread: the listener's stored
 * directions, the kept settings and the gain by distance. Each value goes in through a setter and
 * is read back through getters that take optional output pointers.
 */
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    void ExpectVector(const Vector4& actual, const Vector4& expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
        EXPECT_FLOAT_EQ(actual.w, expected.w);
    }
}

TEST(SoundManager, ListenerForwardIsNormalisedAndUpIsReversedOrthogonalToIt)
{
    struct Case
    {
        Vector4 forward;
        Vector4 up;
        Vector4 storedForward;
        Vector4 storedUp;
    };
    // The second case divides forward by its length 2 and up by its length 5, then reverses up:
    // (0, 3, 4) becomes (0, -0.6, -0.8). In the third, up loses its part along forward, so (0, 1,
    // 1) becomes (0, 1, 0) and is stored as (0, -1, 0). A zero forward gives zero for both
    // vectors.
    const Case cases[] = {
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}},
        {{2, 0, 0, 0}, {0, 3, 4, 0}, {1, 0, 0, 0}, {0, -0.6f, -0.8f, 0}},
        // Up is first made orthogonal to forward.
        {{0, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}},
        {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // One manager serves all the cases, so values left from an earlier call would show up as a
    // mismatch.
    SoundManager manager;
    for (const Case& test : cases)
    {
        manager.SetListener({1, 2, 3, 1}, test.forward, test.up, {4, 5, 6, 0}, 0.5f);
        Vector4 position;
        Vector4 forward;
        Vector4 up;
        Vector4 velocity;
        float gain = 0.0f;
        manager.GetListener(&position, &forward, &up, &velocity, &gain);
        ExpectVector(forward, test.storedForward);
        ExpectVector(up, test.storedUp);
        ExpectVector(position, {1, 2, 3, 1});
        ExpectVector(velocity, {4, 5, 6, 0});
        EXPECT_FLOAT_EQ(gain, 0.5f);
    }

    const float huge = std::numeric_limits<float>::max();
    // The squared length overflows a float, and the stored direction turns into NaN, even in w,
    // which was passed as 0.
    manager.SetListener({}, {huge, huge, 0, 0}, {0, 0, 1, 0}, {}, 1.0f);
    Vector4 forward;
    manager.GetListener(nullptr, &forward, nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::isnan(forward.x) && std::isnan(forward.w));
}

// The manager is never started here. Every creating call returns an empty holder, the overlay is
// not made and Stop may still be called, while the settings are stored and can be read back.
TEST(SoundManager, WithoutAThreadNothingIsMadeAndTheSettingsStay)
{
    SoundManager manager;
    manager.SetMasterVolume(0.25f);
    manager.Set3DParameters(2.0f, 3.0f, 300.0f);
    manager.SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
    EXPECT_FALSE(manager.CreateSound(String("any.wav"), false, false, false, true, 0, 0, false));
    EXPECT_FALSE(manager.CreateUserStreamSound(44100, 2, 4, false, false, 0, 0));
    EXPECT_FALSE(manager.CreateEffect(1));
    EXPECT_FALSE(manager.GetDevice());
    manager.ShowDebugInfo(true);
    EXPECT_FALSE(manager.GetOverlay());
    manager.Stop();

    EXPECT_FLOAT_EQ(manager.GetMasterVolume(), 0.25f);
    float values[4] = {};
    // A null output is skipped, so values[1] keeps its 0 here.
    manager.Get3DParameters(&values[0], nullptr, &values[2]);
    EXPECT_FLOAT_EQ(values[0], 2.0f);
    EXPECT_FLOAT_EQ(values[2], 300.0f);
    manager.GetLimiter(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_FLOAT_EQ(values[2], 2.5f);
    EXPECT_EQ(manager.GetSpeakerLayout(), 2);
}

TEST(SoundManager, DistanceGainMeasuresFromTheListenerInThreeDimensions)
{
    const SoundManager manager;
    // 5 units from the listener at the origin.
    const Vector4 position{3.0f, 0.0f, 4.0f, 1.0f};
    // The distance is sqrt(9 + 16) = 5, and w plays no part in it. Five as the minimum still gives
    // full gain, and five as the maximum already gives silence.
    EXPECT_FLOAT_EQ(manager.GetDistanceGain(position, 5.0f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(manager.GetDistanceGain(position, 1.0f, 5.0f), 0.0f);
    // Halfway between 0 and 10 is half of the table, hence entry 512.
    EXPECT_FLOAT_EQ(manager.GetDistanceGain(position, 0.0f, 10.0f), manager.GetDistanceTable().GetEntry(512));
}

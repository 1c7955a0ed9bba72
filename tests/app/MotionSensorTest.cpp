/*
 * Feeds hand-made samples to the accelerometer and gyro devices and checks when each counts as
 * active and through which control its reading can be fetched.
 */
#include "input/Accelerometer.h"
#include "input/Gyro.h"

#include <gtest/gtest.h>

TEST(MotionSensorTest, AccelerometerIsIdleOnlyLyingFlatAtRest)
{
    Accelerometer sensor;
    sensor.Init();
    EXPECT_STREQ(sensor.GetControlSet()->GetControlName(1), "Acceleration");
    EXPECT_EQ(sensor.GetOrientation(), 3u);
    EXPECT_TRUE(sensor.IsActive());
    // Gravity alone reads (0, 0, -1). Deviations of 0.0001 still count as rest, while -0.99 in the
    // next sample is 0.01 off and makes the sensor active.
    sensor.OnSample(0.0001f, -0.0001f, -1.0001f, 1, 2);
    EXPECT_FALSE(sensor.IsActive());
    sensor.OnSample(0.0f, 0.0f, -0.99f, 1, 2);
    EXPECT_TRUE(sensor.IsActive());
    // Control 1 delivers its reading as an analog vector; the scalar value stays 0.
    EXPECT_EQ(sensor.GetValue(InputControlClass::kAnalog, 1), 0.0f);
    EXPECT_EQ(sensor.GetVector(InputControlClass::kAnalog, 1).z, -0.99f);
    EXPECT_EQ(sensor.GetValue(InputControlClass::kAnalog, 0), 0.0f);
    EXPECT_EQ(sensor.GetVector(InputControlClass::kHeld, 1).z, 0.0f);
}

TEST(MotionSensorTest, GyroIsActiveWhileTurning)
{
    Gyro sensor;
    sensor.Init();
    EXPECT_STREQ(sensor.GetControlSet()->GetControlName(1), "Rotation");
    EXPECT_FALSE(sensor.IsActive());
    sensor.OnSample(0.0f, 0.0f, 0.0002f, 0, 0);
    EXPECT_TRUE(sensor.IsActive());
    EXPECT_EQ(sensor.GetRotation().z, 0.0002f);
    EXPECT_EQ(sensor.GetValue(InputControlClass::kHeld, 1), -1.0f);
    sensor.SetOrientation(1);
    EXPECT_EQ(sensor.GetOrientation(), 1u);
}

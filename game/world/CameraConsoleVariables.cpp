/*
 * Gives the console seven named variables, each bound by address to a field of one static struct
 * that also holds its starting value. A static flag makes later calls return before they register
 * anything.
 */
#include "game/world/CameraConsoleVariables.h"

#include "app/Console.h"

#include <cstdint>

namespace
{
struct Values
{
    bool jerk = false;
    std::int32_t jerkSleep = 25;
    float jerkTime = 0.5f;
    float pitchDamping = 0.1f;
    float yawDamping = 0.1f;
    float positionDamping = 0.1f;
    float positionOffset = 0.15f;
};
} // namespace

void CameraConsoleVariables::RegisterOnce(Console& console)
{
    static bool registered = false;
    // Static because the console receives the addresses of these fields, so they have to outlive
    // the call.
    static Values values;
    if (registered)
        return;
    registered = true;
    console.RegisterBool("jerk", "jerk [0/1]", &values.jerk);
    console.RegisterI32("jerksleep", "jerksleep [ms]", &values.jerkSleep);
    console.RegisterFloat("jerktime", "jerktime [ms]", &values.jerkTime);
    console.RegisterFloat("xrot.damp", "damping base time - LT <0-1>", &values.pitchDamping);
    console.RegisterFloat("yrot.damp", "damping base time - RT <0-1>", &values.yawDamping);
    console.RegisterFloat("pos.damp", "damping base time - pos <0-1>", &values.positionDamping);
    console.RegisterFloat("pos.offset", "offset - multiplier of current speed", &values.positionOffset);
}

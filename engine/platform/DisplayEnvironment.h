#pragma once

// What the environment says about the display a window would go to.
namespace DisplayEnvironment
{
    // The variable exists and is not empty.
    bool IsSet(const char* variable);
    // SDL's drivers that show nothing: "dummy" and "offscreen".
    bool IsHeadlessDriver(const char* driver);
}

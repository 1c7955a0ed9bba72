#pragma once

class Console;

// Tuning values of an earlier camera, still offered on the console though
// the chase camera reads none of them.
class CameraConsoleVariables
{
public:
    // Only the first call of the process registers them.
    static void RegisterOnce(Console& console);
};

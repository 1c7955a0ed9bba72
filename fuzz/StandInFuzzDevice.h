#pragma once

class DAL_Device;

// One Direct3D 11 stand-in device for the life of the program, on SDL's
// dummy video driver; null when it cannot be made.
DAL_Device* StandInFuzzDevice();

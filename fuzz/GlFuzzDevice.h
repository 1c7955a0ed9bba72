#pragma once

class DAL_Device;

// One GL device for the life of the program, on an off-screen surface of
// the GL library; null when it cannot be made. The Direct3D 11 stand-in
// stays the selected kind of device: a reader selects GL only while it uses
// this one.
DAL_Device* GlFuzzDevice();

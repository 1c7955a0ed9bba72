#pragma once

// Keeps the software GL driver loaded for the life of the test program once
// a device has loaded it, so that the leak check at exit does not report the
// blocks its globals hold (see KeepGlDriverLoaded).
void PinGlDriver();

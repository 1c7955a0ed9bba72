#pragma once

// The software GL driver (llvmpipe) keeps blocks of its code generator in
// its own globals. Unloaded when the last display closes, those globals
// vanish and the leak check at exit reports the blocks: keep the driver
// loaded for the life of the test program once a device has loaded it.
void PinGlDriver();

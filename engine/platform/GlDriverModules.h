#pragma once

// The software GL driver (llvmpipe) keeps blocks in its own globals for the
// life of the process: buffers of its code generator and the heap of the
// machine code it generates at run time on first need. Unloaded when the last
// display closes, those globals vanish while the blocks stay allocated, and
// the leak check at exit reports them. Keeps the driver modules loaded so far
// loaded for good; the GL device calls it the moment a display or a GL window
// has loaded the driver, and the splash once SDL made its window's surface
// (which SDL may draw through GL), before anything can unload it again.
void KeepGlDriverLoaded();

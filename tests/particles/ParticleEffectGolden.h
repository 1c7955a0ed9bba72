#pragma once

// The state of fixed-seed effects after 100 steps: runtime step and flags,
// then per emitter its timeline, live count, remainder, world position and
// angles, and the position and velocity of its oldest and newest particle,
// as hex floats.
inline const char* const kEffectGolden[] = {
    // endless moving spray
    "step 100 flags 16 | 6 6 3 0 21 0x1.ffffaep-1 0x1.8p+6 0x0p+0 0x0p+0 0x1p+6 0x0p+0 0x0p+0 / "
    "0x1.214752p-17 0x1.8a7578p+6 0x1.250ab2p+2 0x1.349056p-22 0x1.a4c194p+1 0x0p+0 / "
    "0x1.67621ep-21 0x1.ea0da8p+2 0x1.64ceap-8 0x1.67621ep-22 0x1.ea0da8p+1 0x0p+0 | ",
    // three runs with a gap
    "step 100 flags 0 | 23 23 2 0 18 0x1.99988p-3 0x1.4cp+6 0x0p+0 0x0p+0 0x1p+6 0x0p+0 0x0p+0 / "
    "0x1.333e88p-17 0x1.a2f4fcp+6 0x1.39999ap+2 0x1.3d27ccp-22 0x1.b078c2p+1 0x0p+0 / "
    "0x1.5a796ap-22 0x1.d87362p+1 0x0p+0 0x1.5a796ap-22 0x1.d87362p+1 0x0p+0 | ",
    // burst on the owner
    "step 100 flags 0 | 30 30 0 0 12 0x0p+0 0x1.4p+2 -0x1.8p+1 0x1p+0 0x0p+0 0x0p+0 0x0p+0 / "
    "0x0p+0 0x0p+0 0x1.5c7ae2p+3 0x0p+0 0x0p+0 0x0p+0 / "
    "0x0p+0 0x0p+0 0x1.5c7ae2p+3 0x0p+0 0x0p+0 0x0p+0 | ",
};

#pragma once

#include "core/Vector4.h"

// What one trail segment leaves for the next one of the same trail, so that
// consecutive quads share their joint: one set for screen ribbons and one
// for world ribbons. A first segment overwrites it.
struct ParticleTrailCarry
{
    // An end of a segment: its world point, its point on the screen and
    // its half width there.
    struct End
    {
        Vector4 world;
        Vector4 screen;
        float halfWidth = 0.0f;
    };

    struct Screen
    {
        Vector4 endColour;
        // The far end of the segment and the one after it.
        End next;
        End afterNext;
        // The far corners on the screen: side 1 and side 2.
        Vector4 farSide1;
        Vector4 farSide2;
    } screen;

    struct World
    {
        Vector4 endColour;
        Vector4 endPosition;
        Vector4 endWorld;
        Vector4 farSide1;
        Vector4 farSide2;
        Vector4 farCross1;
        Vector4 farCross2;
    } world;
};

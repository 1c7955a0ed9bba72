// llvmpipe runs a block of pixels through both sides of a branch whatever
// each pixel's condition, but leaves a loop as soon as no pixel of the block
// is still in it. Work that only some pixels need therefore runs in a loop
// of TurnsWhen(needed) turns, and a search that mostly stops early loops up
// to a bound read from a uniform, which the compiler cannot unroll.
#ifndef TURNS_WHEN_GLSL
#define TURNS_WHEN_GLSL
int TurnsWhen(bool needed)
{
    return needed ? 1 : 0;
}
#endif

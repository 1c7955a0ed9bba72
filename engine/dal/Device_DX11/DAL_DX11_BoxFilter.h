#pragma once

#include "dal/DAL_Pixels.h"

// The next mip of RGBA pixels: each axis halved (down to 1), every texel the
// rounded mean of the 2 x 2 texels it covers (of the 1 or 2 an axis of
// length 1 has). False, with nothing held, when the heap has no block.
bool DAL_DX11_BoxFilter(const DAL_Pixels& source, DAL_Pixels& target);

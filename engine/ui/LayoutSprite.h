#pragma once

#include "core/String.h"

#include <cstdint>

class DataValue;
class Gadget;
class Quad2D;

// What GUI layout files say about sprite definitions, shared by every
// reader of such files.

// One UV corner attribute ("fromX", "fromY", "toX", "toY") of a sprite
// definition into its first texture's rectangle; false for other names.
bool ReadLayoutSpriteCorner(Quad2D& sprite, const String& name, const DataValue& value);
// The definition's first texture and UV rectangle for the gadget's visual
// state; without a definition no texture and the whole (0, 0, 1, 1).
void ApplyLayoutSprite(Gadget& gadget, std::int32_t state, const Quad2D* definition);

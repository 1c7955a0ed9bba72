#pragma once

#include "core/WString.h"

class Text2D;

// One line of a menu with its value right-aligned: left, a markup gap, right.
// The gap fills the width left over in the font (null: the texts take no
// room), and is at least one space wide.
WString MarkupLine(const Text2D* font, float width, const WString& left, const WString& right);

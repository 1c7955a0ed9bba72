#pragma once

#include "input/Mouse.h"

#include <cstdint>

// One reader's view of the mouse buttons. A button reads as held when it is
// held or double-clicked now, or when it was pressed since this reader last
// looked: a click shorter than a frame, or one made while the reader skipped
// frames, is held at the next look and let go at the one after.
class MouseButtonWatch
{
public:
    bool IsHeld(const Mouse& mouse, std::uint32_t button);

private:
    // Presses seen so far, per button, of the mouse looked at last; another
    // mouse starts from its own counts.
    const Mouse* mouse_ = nullptr;
    std::uint32_t seen_[Mouse::kButtonCount] = {};
};

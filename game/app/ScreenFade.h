#pragma once

// The black fade a new scene or menu comes in from.
struct ScreenFade
{
    static constexpr float kSeconds = 1.2f;
};

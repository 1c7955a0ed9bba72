#pragma once

#include <cstdint>

class Renderer;

// What a composed frame shows, as one number: the renderer's 2D layers as
// recorded, the back buffer's size, the camera and the game clock the scene
// is drawn at. The scene's objects move only as that clock runs, so two
// frames with equal numbers show the same picture.
std::uint64_t FramePicture(const Renderer& renderer, double gameClock);

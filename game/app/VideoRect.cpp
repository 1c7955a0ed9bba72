/*
 * Places a video frame across the full screen width and draws it as a sprite.
 */
#include "game/app/VideoRect.h"

#include "ui/Sprite2D.h"

VideoRect FullWidthVideoRect(std::uint32_t width, std::uint32_t height, float aspect)
{
    if (width == 0 || height == 0)
        return {};
    const float pictureHeight = static_cast<float>(height) / static_cast<float>(width);
    // For 1280 x 720 on an aspect of 0.75 the height is 0.5625, so the picture runs from 0.09375
    // to 0.65625. A picture taller than the screen gets a negative top and overhangs equally at
    // both ends.
    const float top = aspect * 0.5f - pictureHeight * 0.5f;
    return {0.0f, top, 1.0f, top + pictureHeight};
}

void DrawVideoFrame(const RefHolder<DAL_Texture2D>& frame, const VideoRect& rect, std::uint32_t depth)
{
    if (!frame)
        return;
    const float size[2] = {rect.x1 - rect.x0, rect.y1 - rect.y0};
    Sprite2D sprite(size, frame, RefHolder<DAL_Texture2D>());
    sprite.SetDepth(depth);
    // With the pivot at the corner, the position passed to DrawAtXY is the rectangle's x0, y0 and
    // not its centre.
    sprite.SetPivot(0.0f, 0.0f);
    sprite.DrawAtXY(rect.x0, rect.y0);
}

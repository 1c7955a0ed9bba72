#include "DockPromptOnScreen.h"

namespace
{
bool IsPromptText(const Colour& pixel)
{
    return pixel.blue > 200.0f && pixel.green > 170.0f;
}
} // namespace

bool DockPromptOnScreen::Shows(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kPromptEnd, IsPromptText) > 150 &&
           CountPixels(screen, kLongerPromptStart, IsPromptText) <= 50;
}

/*
 * Demands text at the prompt's end and little further left.
 */
#include "DockPromptOnScreen.h"

bool DockPromptOnScreen::Shows(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kPromptEnd, IsMenuText) > 150 &&
           CountPixels(screen, kLongerPromptStart, IsMenuText) <= 50;
}

#include "FlightPromptOnScreen.h"

#include "DockPromptOnScreen.h"

FlightPromptOnScreen::FlightPromptOnScreen(const std::string& fontFile)
    : autopilot_(fontFile, U"Autopilot engaged. Press Enter to take the controls.", kLine)
{
}

FlightPromptOnScreen::Prompt FlightPromptOnScreen::Read(const GoldenImage::Picture& screen) const
{
    // A prompt ends at the line's right end; a long HUD message reaching in
    // from the left is none.
    const ScreenRegion line = autopilot_.LineInk(screen);
    if (line.width < TextLineOnScreen::kLeastWidth || line.x + line.width < kPromptRightEnd)
        return Prompt::kNone;
    if (autopilot_.Shows(screen))
        return Prompt::kAutopilot;
    if (DockPromptOnScreen::Shows(screen))
        return Prompt::kDock;
    return Prompt::kOther;
}

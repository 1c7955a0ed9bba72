#include "FlightPromptOnScreen.h"

#include "DockPromptOnScreen.h"

FlightPromptOnScreen::FlightPromptOnScreen(const std::string& fontFile)
    : autopilot_(fontFile, U"Autopilot engaged. Press Enter to take the controls.", kLine)
{
}

FlightPromptOnScreen::Prompt FlightPromptOnScreen::Read(const GoldenImage::Picture& screen) const
{
    if (!autopilot_.ShowsALine(screen))
        return Prompt::kNone;
    if (autopilot_.Shows(screen))
        return Prompt::kAutopilot;
    if (DockPromptOnScreen::Shows(screen))
        return Prompt::kDock;
    return Prompt::kOther;
}

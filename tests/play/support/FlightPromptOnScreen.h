#pragma once

#include "ScreenRegion.h"
#include "TextLineOnScreen.h"

#include <string>

// The one line of help at the bottom right of the flight screen, read as
// the eye reads it: the autopilot's "Autopilot engaged. Press Enter to take
// the controls." while the autopilot flies, the dock prompt beside the
// carrier, the transmission's skip hint, or nothing. The autopilot's line
// gives way to the others, so while one of them shows the autopilot's state
// cannot be read off the line.
class FlightPromptOnScreen
{
public:
    enum class Prompt
    {
        kNone,
        kAutopilot,
        kDock,
        kOther
    };

    // The line right of where the HUD's messages at the bottom left reach
    // while short: the prompts stand right-aligned at its right end, the
    // autopilot's the longest of them.
    static constexpr ScreenRegion kLine{420, 648, 810, 38};
    // The prompts' right end, less a glyph's side bearing.
    static constexpr int kPromptRightEnd = 1200;

    // The prompts' font file, as the game's set holds it.
    explicit FlightPromptOnScreen(const std::string& fontFile);

    Prompt Read(const GoldenImage::Picture& screen) const;

private:
    TextLineOnScreen autopilot_;
};

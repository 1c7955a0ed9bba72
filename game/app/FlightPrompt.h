#pragma once

#include "core/WString.h"

#include <cstdint>

// The one line of help the flight screens show at the bottom right.
enum class FlightPrompt
{
    kNone,
    kSkipDialogue,
    kPauseText,
    kDock,
    kAutopilot,
};

struct FlightPromptState
{
    // A dialog transmission plays: its skip prompt stands in for all others.
    bool dialogActive = false;
    bool paused = false;
    // A carrier the player may dock at is near.
    bool carrierNearby = false;
    bool autopilot = false;
};

// The pause text before the docking prompt before the autopilot's.
FlightPrompt ChooseFlightPrompt(const FlightPromptState& state);
// The translation key of the prompt; null for none.
const char* FlightPromptKey(FlightPrompt prompt);
// The prompt's translation with {0} replaced by the text of the key that
// answers it (empty when no key is assigned).
WString FlightPromptText(FlightPrompt prompt, const WString& keyText);
// The text of the key that answers the prompts, from the context button of
// the flight screen: the left stick's press when a pad is connected and the
// button takes it, else the translated name of the button's keyboard key;
// empty when neither applies.
WString FlightPromptKeyText(std::int32_t padControl, std::int32_t keyCode, bool padConnected, bool keyboardPresent);

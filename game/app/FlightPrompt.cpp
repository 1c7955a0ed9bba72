#include "game/app/FlightPrompt.h"

#include "game/app/TranslationTable.h"

#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"

FlightPrompt ChooseFlightPrompt(const FlightPromptState& state)
{
    if (state.dialogActive)
        return FlightPrompt::kSkipDialogue;
    if (state.paused)
        return FlightPrompt::kPauseText;
    if (state.carrierNearby)
        return FlightPrompt::kDock;
    if (state.autopilot)
        return FlightPrompt::kAutopilot;
    return FlightPrompt::kNone;
}

const char* FlightPromptKey(FlightPrompt prompt)
{
    switch (prompt)
    {
    case FlightPrompt::kSkipDialogue:
        return "translateHUDPressToSkipDialogue";
    case FlightPrompt::kPauseText:
        return "translatePauseMode";
    case FlightPrompt::kDock:
        return "translateHUDPressToDock";
    case FlightPrompt::kAutopilot:
        return "translateHUDAutopilot";
    case FlightPrompt::kNone:
        break;
    }
    return nullptr;
}

WString FlightPromptText(FlightPrompt prompt, const WString& keyText)
{
    const char* key = FlightPromptKey(prompt);
    if (!key)
        return WString();
    if (prompt == FlightPrompt::kPauseText)
        return Translate(key);
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentWString(keyText));
    WString text;
    WString::Format(text, Translate(key), arguments);
    return text;
}

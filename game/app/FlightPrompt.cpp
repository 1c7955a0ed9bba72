/*
 * Picks the flight screens' help line and builds its text. ChooseFlightPrompt turns the state into
 * one prompt, FlightPromptKeyText names the key that answers it, and FlightPromptText puts that
 * name into the translated prompt.
 */
#include "game/app/FlightPrompt.h"

#include "game/app/KeyBindingScreen.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/TranslationTable.h"

#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "core/String.h"

#include <cstring>

namespace
{
// The pad control the prompts name: the left stick's press.
constexpr std::int32_t kFlightPromptPadControl = 14;
} // namespace

FlightPrompt ChooseFlightPrompt(const FlightPromptState& state)
{
    // The order of these tests is the priority: with a carrier near and the autopilot on, the
    // docking prompt is returned.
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
    // The pause text takes no key name, so it skips the formatting.
    if (prompt == FlightPrompt::kPauseText)
        return Translate(key);
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentWString(keyText));
    WString text;
    WString::Format(text, Translate(key), arguments);
    return text;
}

WString FlightPromptKeyText(std::int32_t padControl, std::int32_t keyCode, bool padConnected, bool keyboardPresent)
{
    WString text;
    // A connected pad rules the keyboard out: a button on another pad control gives an empty text,
    // not the name of its key.
    if (padConnected)
    {
        if (padControl == kFlightPromptPadControl)
            text.AssignAscii(InterfacePadPictureKey(kFlightPromptPadControl));
        return text;
    }
    const char* name = keyboardPresent && keyCode != 0 ? KeyBindingScreen::GetKeyName(keyCode) : nullptr;
    if (name == nullptr)
        return text;
    // Key names are translated under "translate" plus the name, so a key named "Tab" would look up
    // "translateTab".
    String key("translate");
    key.Append(name, static_cast<std::uint32_t>(std::strlen(name)));
    return Translate(key.CStr());
}

/*
 * Puts texts and button states into menu screens. The methods look a screen up by its number, then
 * the field or button in it, and return without effect when one is null; ShowCredits alone works
 * on the current screen. Captions are set as translation keys, and the table is asked first where
 * a missing key needs another outcome. The credits are set as text read from a file instead.
 */
#include "game/app/MenuScreenTexts.h"

#include "game/app/Localisation.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "core/String.h"
#include "core/WString.h"

#include <cstdio>

void MenuScreenTexts::SetGameOverText(std::int32_t ending) const
{
    const InterfaceScreen* screen = interface_.FindScreen(kGameOverScreen);
    if (!screen)
        return;
    // Room for the prefix and any 32-bit number.
    char key[48];
    if (InterfaceTextField* field = screen->FindTextField(kLongTextField))
    {
        // The number is padded to two digits: ending 3 gives "translateTxtGameOver03", ending 12
        // "translateTxtGameOver12".
        std::snprintf(key, sizeof(key), kGameOverKeyFormat, static_cast<int>(ending));
        field->SetTextKey(key);
    }
    // A won mission must not stand under "game over": an ending with a title
    // of its own shows it, any other the common one.
    if (InterfaceTextField* title = screen->FindTextField(kGameOverTitleField))
    {
        std::snprintf(key, sizeof(key), kGameOverTitleKeyFormat, static_cast<int>(ending));
        title->SetTextKey(GetTranslationTable().HasKey(key) ? key : kGameOverTitleKey);
    }
}

bool MenuScreenTexts::SetStartButtonReady(bool ready) const
{
    const InterfaceScreen* screen = interface_.FindScreen(kBriefingScreen);
    InterfaceButton* button = screen ? screen->FindButtonByAction(ActionIds::kStartMission) : nullptr;
    if (!button)
        return false;
    button->disabled = ready ? 0 : 1;
    button->SetText(String(ready ? kStartKey : kLoadingKey));
    // True says only that the button was found, whether it is now enabled or not.
    return true;
}

void MenuScreenTexts::SetChapterTask(const String& chapterNameKey) const
{
    const InterfaceScreen* screen = interface_.FindScreen(kBriefingScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kBriefingTaskField) : nullptr;
    if (!field)
        return;
    String key(chapterNameKey);
    key.Append(String(kChapterTaskSuffix));
    // An empty name needs its own test, since the key would then be the bare suffix "Task", which
    // is still a key to look up. Clearing the field keeps the task of an earlier chapter from
    // staying on the screen.
    if (chapterNameKey.IsEmpty() || !GetTranslationTable().HasKey(key.CStr()))
        field->Clear();
    else
        field->SetTextKey(key.CStr());
}

void MenuScreenTexts::RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits) const
{
    const InterfaceScreen* screen = interface_.FindScreen(kDockScreen);
    if (!screen)
        return;
    // The two buttons are handled apart, so a screen that lacks one still gets the other
    // refreshed.
    if (InterfaceButton* button = screen->FindButtonByAction(ActionIds::kSwitchShip))
        button->disabled = otherDockedShip ? 0 : 1;
    if (InterfaceButton* button = screen->FindButtonByAction(ActionIds::kCargo))
        button->disabled = cargoUnits > 0 ? 0 : 1;
}

void MenuScreenTexts::ShowCredits() const
{
    // The credits screen must be current before this is called: the game over uses the same field
    // number, so its text would be overwritten if that screen were the current one.
    const InterfaceScreen* screen = interface_.GetCurrentScreen();
    InterfaceTextField* field = screen ? screen->FindTextField(kLongTextField) : nullptr;
    if (!field)
        return;
    WString credits;
    credits.AssignUtf8String(ReadLocalisedTextFile(kCreditsFile, true));
    field->SetText(credits);
    if (field->scrollable && field->layout)
        field->layout->StartScroll(field->h);
}

void MenuScreenTexts::ShowExitWarning() const
{
    // Leaving here does not clear the field; it keeps whatever text it had.
    if (!GetTranslationTable().HasKey(kExitWarningKey))
        return;
    const InterfaceScreen* screen = interface_.FindScreen(kExitWarningScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(kExitWarningField) : nullptr)
        field->SetTextKey(kExitWarningKey);
}

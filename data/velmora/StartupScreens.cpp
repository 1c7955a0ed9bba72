#include "StartupScreens.h"

#include "game/interface/ActionIds.h"
#include "input/Gamepad.h"
#include "input/VirtualKeyTable.h"

#include "InterfaceFileBuilder.h"
#include "InterfaceQuadTable.h"
#include "LanguageChoice.h"
#include "MenuStyle.h"

namespace
{
    constexpr std::int32_t kEmblemWindow = 1;
    // The frame round the loading screen's caption: the interface's
    // highlight pulse fades it in and out while the game loads, so the
    // screen moves while it waits.
    constexpr std::int32_t kLoadingFrameWindow = 2;
    // The loading screen's button the game captions anew when the language
    // changes.
    constexpr std::int32_t kLoadingButton = 100;
    constexpr std::int32_t kSkipIntroButton = 101;

    void AddEmblem(InterfaceFileBuilder& file)
    {
        file.AddWindow(MenuStyle::Picture(kEmblemWindow, InterfaceQuadTable::kEmblem, {0.5f, 0.38f, 160.0f, 160.0f}));
    }
}

void StartupScreens::AddTo(InterfaceFileBuilder& file)
{
    // The first screen of the file is the one shown until another is chosen.
    file.AddScreen(MenuStyle::Still(kStart));
    AddEmblem(file);
    InterfaceTextFieldLayout name = MenuStyle::Text(MenuStyle::kTitleField, "translateTxtGameTitle", 0.5f, 0.55f, 900.0f, 56.0f);
    name.font = MenuStyle::kFontTitle;
    name.centred = true;
    file.AddTextField(name);
    InterfaceTextFieldLayout wait = MenuStyle::Text(1, "translateTxtPleaseWait", 0.5f, 0.65f, 900.0f, 40.0f);
    wait.centred = true;
    file.AddTextField(wait);

    // The title and the language names are their own texts: no language is
    // loaded yet.
    file.AddScreen(MenuStyle::Still(kLanguage));
    MenuStyle::AddTitle(file, "Choose your language");
    LanguageChoice::AddFlags(file, 0.5f, kLoading);

    AddLoading(file);
}

void StartupScreens::AddLoading(InterfaceFileBuilder& file)
{
    file.AddScreen(MenuStyle::Still(kLoading));
    AddEmblem(file);
    file.AddWindow(MenuStyle::Panel(kLoadingFrameWindow, 0.5f, 0.62f, 640.0f, 72.0f));
    InterfaceButtonLayout loading = MenuStyle::Label(kLoadingButton, "translateTxtLoading", 0.5f, 0.62f, 600.0f);
    loading.font = MenuStyle::kFontText;
    file.AddButton(loading);
    file.AddButton(
        MenuStyle::Binding(kSkipIntroButton, ActionIds::kSkipIntro, VirtualKeyTable::kEscape, Gamepad::kStart));
}

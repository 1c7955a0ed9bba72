/*
 * Describes the options menu and the six pages behind it as screens of an interface file. AddTo
 * runs one function per screen; each adds its screen first and then the title, buttons and fields,
 * which name no screen themselves, so that order has to be kept. Control ids are reused from
 * screen to screen but must differ within one. Buttons carry the number of a target screen, an
 * action or both, and pages that change settings leave through SaveAndBack.
 */
#include "OptionScreens.h"

#include "game/app/DetailLevels.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"
#include "input/VirtualKeyTable.h"

#include "FlightKeyTable.h"
#include "InterfaceFileBuilder.h"
#include "InterfaceQuadTable.h"
#include "LanguageChoice.h"
#include "MenuStyle.h"

#include <algorithm>
#include <tuple>

namespace
{
    // Screen numbers used only here. Each appears twice, as the target of a button in AddOptions
    // and as the number its own screen is added under, and the two must agree.
    constexpr std::int32_t kLanguage = 10;
    constexpr std::int32_t kPicture = 15;
    constexpr std::int32_t kSound = 16;
    constexpr std::int32_t kControls = 17;

    constexpr float kLeft = 0.5f;
    // Reference pixels between an option column's last row and its Back,
    // so a caption's descenders stay clear of the button.
    constexpr float kBackGap = 24.0f;

    // A Back button that also saves the profile: it keeps the target of MenuStyle::Back and only
    // the action is replaced. The options menu and the language page use the plain Back instead.
    InterfaceButtonLayout SaveAndBack(std::int32_t id)
    {
        InterfaceButtonLayout back = MenuStyle::Back(id, InterfaceManager::kBackScreen);
        back.action = ActionIds::kSaveProfile;
        return back;
    }

    // A value shown in a text field between two arrows that step it.
    void AddStepper(InterfaceFileBuilder& file, std::int32_t firstId, std::int32_t field, const char* key, float y,
                    std::int32_t downAction, std::int32_t upAction)
    {
        // In the font of the sliders and check boxes beside it.
        InterfaceButtonLayout label = MenuStyle::Label(firstId, key, 0.3f, y, 400.0f);
        // All four states get the same font, or the label would change its look when pressed,
        // disabled or highlighted.
        label.font = label.fontPressed = label.fontDisabled = label.fontHighlighted = MenuStyle::kFontText;
        file.AddButton(label);
        // Its line drawn from the field's top stands level with the label.
        InterfaceTextFieldLayout value =
            MenuStyle::Text(field, nullptr, 0.6f, y - MenuStyle::Step(1.0f), 360.0f, 40.0f);
        // The field sits at 0.6, midway between the arrows at 0.45 and 0.75, so a centred value
        // keeps equal distance to both.
        value.centred = true;
        file.AddTextField(value);
        // The stepper uses three ids in a row: firstId for the label, then the down and the up
        // arrow. With 60 these are 60, 61 and 62, which the rest of the screen must leave free.
        // The field's number is passed separately.
        for (const auto& [id, action, x, quad] :
             {std::tuple{firstId + 1, downAction, 0.45f, InterfaceQuadTable::kArrowDown},
              std::tuple{firstId + 2, upAction, 0.75f, InterfaceQuadTable::kArrowUp}})
        {
            file.AddButton(MenuStyle::PictureButton(id, quad, action, {x, y, 48.0f, 48.0f}));
        }
    }

    void AddRestartNotice(InterfaceFileBuilder& file, std::int32_t id)
    {
        // The picture and display pages both place this notice at the same height, each with an id
        // its own controls leave free.
        InterfaceButtonLayout notice = MenuStyle::Label(id, "translateTxtRestartNeeded", 0.5f, 0.82f, 900.0f);
        notice.action = ActionIds::kRestartNotice;
        // Drawn whenever the game shows it: each start of its screen hides
        // it until a setting that needs a restart changes.
        file.AddButton(notice);
    }

    void AddOptions(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(OptionScreens::kOptions));
        MenuStyle::AddTitle(file, "translateTxtOptions");
        InterfaceButtonLayout hidden =
            MenuStyle::Go(56, "translateBtnStorageDevice", 0, ActionIds::kClearPlatformNotice);
        // The numbers after the captions are the target screens, so each page added by the
        // functions below is reached from here.
        MenuStyle::AddColumn(file, kLeft, 0.25f,
                             {MenuStyle::Go(50, "translateBtnPicture", kPicture),
                              MenuStyle::Go(51, "translateBtnSound", kSound),
                              MenuStyle::Go(52, "translateBtnControls", kControls),
                              MenuStyle::Go(53, "translateBtnKeys", OptionScreens::kKeys),
                              MenuStyle::Go(54, "translateBtnDisplay", OptionScreens::kDisplay),
                              MenuStyle::Go(55, "translateBtnLanguage", kLanguage), hidden,
                              MenuStyle::Back(57, InterfaceManager::kBackScreen)});
    }

    void AddLanguage(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kLanguage));
        MenuStyle::AddTitle(file, "translateTxtChooseLanguage");
        // The flags get the same target as the Back button below, so choosing a language and
        // leaving without a choice go to the same place.
        LanguageChoice::AddFlags(file, 0.45f, InterfaceManager::kBackScreen);
        file.AddButton(MenuStyle::Back(50, InterfaceManager::kBackScreen));
    }

    void AddPicture(InterfaceFileBuilder& file)
    {
        // The second argument is the screen's start action. The pages with settings pass one, the
        // options menu and the language page do not.
        file.AddScreen(MenuStyle::Sliding(kPicture, StartActionIds::kPictureOptions));
        MenuStyle::AddTitle(file, "translateTxtPictureOptions");
        const float step = MenuStyle::Step(MenuStyle::kPitch);
        // The resolution, written into field 1 by the game.
        AddStepper(file, 60, 1, "translateBtnResolution", 0.2f, 302, 303);
        // The stepper fills the row at 0.2, so the column starts one pitch lower and continues the
        // same spacing. Rows are built with position 0, 0 because the column's left and top place
        // them.
        MenuStyle::AddColumn(file, kLeft, 0.2f + step,
                             {MenuStyle::Slider(50, "translateBtnSunFlare", 814, 0.0f, 0.0f),
                              MenuStyle::Slider(51, "translateBtnCinemaLook", 815, 0.0f, 0.0f),
                              MenuStyle::Slider(52, "translateBtnHudDistance", 813, 0.0f, 0.0f),
                              MenuStyle::Slider(53, "translateBtnHudScale", 812, 0.0f, 0.0f),
                              MenuStyle::Slider(54, "translateBtnHudAlpha", 811, 0.0f, 0.0f),
                              MenuStyle::CheckBox(55, "translateBtnFullScreen", 300, 0.0f, 0.0f), SaveAndBack(57)},
                             0, kBackGap);
        // Id 70 lies clear of the column's 50 to 57 and the stepper's 60 to 62.
        AddRestartNotice(file, 70);
    }

    void AddSound(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kSound, StartActionIds::kSoundOptions));
        MenuStyle::AddTitle(file, "translateTxtSoundOptions");
        // The third number of each slider is its action, a different one for each volume, while
        // the ids run on from 50.
        MenuStyle::AddColumn(file, kLeft, 0.35f,
                             {MenuStyle::Slider(50, "translateBtnMusicVolume", 801, 0.0f, 0.0f),
                              MenuStyle::Slider(51, "translateBtnEffectsVolume", 802, 0.0f, 0.0f),
                              MenuStyle::Slider(52, "translateBtnVoiceVolume", 803, 0.0f, 0.0f), SaveAndBack(53)},
                             0, kBackGap);
    }

    void AddControls(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kControls, StartActionIds::kControlOptions));
        MenuStyle::AddTitle(file, "translateTxtControlOptions");
        // Check boxes and sliders share one column, as both are built as button layouts.
        MenuStyle::AddColumn(file, kLeft, 0.3f,
                             {MenuStyle::CheckBox(50, "translateBtnAutoTargeting", 305, 0.0f, 0.0f),
                              MenuStyle::CheckBox(51, "translateBtnInvertMouse", 310, 0.0f, 0.0f),
                              MenuStyle::CheckBox(52, "translateBtnAutoLevel", 5, 0.0f, 0.0f),
                              MenuStyle::CheckBox(53, "translateBtnPadMotion", 817, 0.0f, 0.0f),
                              MenuStyle::Slider(54, "translateBtnMouseSensitivity", 818, 0.0f, 0.0f), SaveAndBack(55)},
                             0, kBackGap);
    }

    void AddKeys(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(OptionScreens::kKeys, StartActionIds::kKeyBindings));
        MenuStyle::AddTitle(file, "translateTxtKeyAssignment");
        const auto& keys = FlightKeyTable::Keys();
        // Rounds up, so an odd key goes to the left column: 15 keys split into 8 and 7.
        const std::size_t perColumn = (keys.size() + 1) / 2;
        const float step = MenuStyle::Step(50.0f);
        for (std::size_t index = 0; index < keys.size(); ++index)
        {
            const FlightKey& key = keys[index];
            const bool right = index >= perColumn;
            // The right column counts its rows from 0 again: with 15 keys, index 8 stands in row 0
            // beside index 0.
            const std::size_t row = right ? index - perColumn : index;
            InterfaceButtonLayout line =
                MenuStyle::Row(50 + static_cast<std::int32_t>(index), key.labelKey, right ? 0.74f : 0.26f,
                               0.19f + step * static_cast<float>(row));
            line.action = key.action;
            // Only the first row starts highlighted, which gives keyboard and pad a place to
            // begin.
            line.highlighted = index == 0;
            // Must match the id given to the row above, 50 plus the index, or the neighbours would
            // point at other controls.
            const auto id = [](std::size_t at) { return 50 + static_cast<std::int32_t>(at); };
            // Cannot wrap below zero, as the loop body runs only when there is at least one key.
            const std::size_t last = keys.size() - 1;
            // The first two neighbours lead to the other column, the last two to the previous and
            // next key, wrapping at the ends. With 15 keys, index 7 has no partner beside it, so
            // min sends it to index 14, id 64; from there the way across leads to index 6, id 56.
            line.next = {id(right ? index - perColumn : std::min(index + perColumn, last)),
                         id(right ? index - perColumn : std::min(index + perColumn, last)),
                         id(index == 0 ? last : index - 1), id(index == last ? 0 : index + 1)};
            file.AddButton(line);
        }
        // Row ids grow from 50, so 80 and 81 stay free for these two buttons as long as the table
        // has at most 30 keys.
        InterfaceButtonLayout defaults = MenuStyle::Button(80, "translateBtnDefaultKeys", 0.35f, 0.85f);
        defaults.action = ActionIds::kDefaultKeys;
        defaults.keyboard = VirtualKeyTable::kF1;
        file.AddButton(defaults);
        InterfaceButtonLayout back = SaveAndBack(81);
        // Moves Back from its usual place to stand level with the defaults button, the two at
        // equal distances from the middle.
        back.place.x = 0.65f;
        back.place.y = 0.85f;
        file.AddButton(back);
    }

    void AddDisplay(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(OptionScreens::kDisplay, StartActionIds::kDisplayOptions));
        MenuStyle::AddTitle(file, "translateTxtDisplayOptions");
        // The monitor's name in field 3, the 3D view in field 2, the
        // picture's detail in its own. The screen's start action shows
        // vertical sync as it is set.
        AddStepper(file, 50, 3, "translateBtnMonitor", 0.3f, 293, 294);
        AddStepper(file, 60, 2, "translateBtn3DView", 0.4f, 298, 299);
        // Field and actions come from DetailLevels rather than as plain numbers, so this stepper
        // follows any change made there.
        AddStepper(file, 90, DetailLevels::kField, "translateBtnDetail", 0.5f, DetailLevels::kStepDownAction,
                   DetailLevels::kStepUpAction);
        // The steppers take ids 50 to 52, 60 to 62 and 90 to 92, leaving 70 to 72 for this column
        // and 80 for the notice. It starts at 0.62, below the last stepper at 0.5.
        MenuStyle::AddColumn(file, kLeft, 0.62f,
                             {MenuStyle::Slider(70, "translateBtnStereoSeparation", 819, 0.0f, 0.0f),
                              MenuStyle::CheckBox(72, "translateBtnVerticalSync", 301, 0.0f, 0.0f), SaveAndBack(71)},
                             0, kBackGap);
        AddRestartNotice(file, 80);
    }
}

void OptionScreens::AddTo(InterfaceFileBuilder& file)
{
    // Each call opens its own screen before adding to it, so none builds on what the call before
    // it left behind.
    AddOptions(file);
    AddLanguage(file);
    AddPicture(file);
    AddSound(file);
    AddControls(file);
    AddKeys(file);
    AddDisplay(file);
}

#include "support/DemoSetGameTest.h"

#include "game/app/DetailLevels.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "velmora/OptionScreens.h"

#include "app/ApplicationFlags.h"
#include "app/ApplicationSettings.h"

#include <gtest/gtest.h>

namespace
{
// The picture's detail on the display options, chosen with the mouse from
// the main menu.
class DemoSetDetailTest : public DemoSetGameTest
{
protected:
    void OpenTheDisplayOptions()
    {
        StartTheGame();
        RunToTheMainMenu();
        for (const std::int32_t screen : {OptionScreens::kOptions, OptionScreens::kDisplay})
            ASSERT_TRUE(ClickButton([screen](const InterfaceButton& button) { return button.transition == screen; }));
        ASSERT_TRUE(WaitForScreen(OptionScreens::kDisplay));
    }

    // Whether the display options draw their restart notice: shown by the
    // game and drawn with the keyboard's and the pad's buttons.
    static bool DrawsTheRestartNotice()
    {
        const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(OptionScreens::kDisplay);
        const InterfaceButton* notice = screen ? screen->FindButtonByAction(kRestartNoticeAction) : nullptr;
        return notice != nullptr && notice->shown != 0 && notice->visible != 0 && notice->visiblePad != 0;
    }

    static constexpr std::int32_t kRestartNoticeAction = 295;

    // The field's single line.
    std::u16string ShownDetail() const
    {
        const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(OptionScreens::kDisplay);
        const InterfaceTextField* field = screen ? screen->FindTextField(DetailLevels::kField) : nullptr;
        return field ? std::u16string(field->text.CStr(), field->text.Length()) : u"no field";
    }
};
}

TEST_F(DemoSetDetailTest, TheArrowsLowerTheDetailToLowAndTheNextStartReadsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheDisplayOptions());
    // The game starts at its highest detail.
    EXPECT_EQ(ShownDetail(), u"Very high");
    EXPECT_FALSE(DrawsTheRestartNotice());
    for (const char16_t* shown : {u"High", u"Medium", u"Low", u"Low"})
    {
        ASSERT_TRUE(ClickAction(DetailLevels::kStepDownAction));
        EXPECT_EQ(ShownDetail(), shown);
        EXPECT_TRUE(DrawsTheRestartNotice());
    }
    // The user's app.ini, as the next start reads it.
    ApplicationSettings::FlagWord flags;
    ApplicationSettings::SettingsMap settings;
    ASSERT_TRUE(ApplicationSettings(flags, settings).LoadIni());
    EXPECT_EQ(settings[ApplicationSetting::kQuality], 1);
    EXPECT_EQ(settings[ApplicationSetting::kHdrKind], 1);
    ASSERT_TRUE(ClickAction(DetailLevels::kStepUpAction));
    EXPECT_EQ(ShownDetail(), u"Medium");
}

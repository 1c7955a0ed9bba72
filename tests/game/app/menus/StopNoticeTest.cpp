// StopNoticeTest.cpp, the notice of a game that cannot go on without a file
// of its data: its words, when it ends, and the game's frame while it shows.

#include "game/app/menus/StopNotice.h"

#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"

#include "support/GameFrameFixtures.h"
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::u16string> Shown(const StopNotice& notice)
{
    std::vector<std::u16string> lines;
    for (const WString& line : notice.GetLines())
        lines.push_back(WideTextOf(line));
    return lines;
}
} // namespace

// In English without texts, in the loaded language where its texts have the
// words; the file's name as it is.
TEST(StopNotice, SaysWhichFileInTheLoadedLanguageOrInEnglish)
{
    TranslationTable texts;
    StopNotice english;
    english.Raise(String("Parameters/Interface1.bml"), texts);
    EXPECT_EQ(Shown(english),
              (std::vector<std::u16string>{
                  u"Velmora cannot go on", u"This file of the game cannot be read:", u"Parameters/Interface1.bml",
                  u"Install the game again, or remove the mod that changes it.", u"Press a key to quit."}));

    texts.Entry(StopNotice::kTitle.key) = WString(u"Velmora kann nicht fortfahren");
    texts.Entry(StopNotice::kQuit.key) = WString(u"Eine Taste drücken, um das Spiel zu beenden.");
    StopNotice german;
    german.Raise(String("Parameters/Campaign1.bml"), texts);
    german.Raise(String("Parameters/Other.bml"), texts);
    const std::vector<std::u16string> lines = Shown(german);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"Velmora kann nicht fortfahren");
    EXPECT_EQ(lines[2], u"Parameters/Campaign1.bml");
    EXPECT_EQ(lines[4], u"Eine Taste drücken, um das Spiel zu beenden.");
}

// A key or a click ends it, but not one in its first moments, which was
// meant for the game; without one it ends by itself.
TEST(StopNotice, EndsOnAKeyOrAClickOrWhenItsTimeIsUp)
{
    // Steady seconds, from the notice's first update on.
    TranslationTable texts;
    StopNotice notice;
    EXPECT_FALSE(notice.Update(100.0, true)) << "not raised";
    notice.Raise(String("Parameters/Parameters1.bml"), texts);
    EXPECT_FALSE(notice.Update(200.0, true));
    EXPECT_FALSE(notice.Update(210.0, true)) << "an answer before the notice was drawn";

    StopNotice unanswered;
    unanswered.Raise(String("Parameters/Parameters1.bml"), texts);
    EXPECT_FALSE(unanswered.Update(0.0, false));
    EXPECT_FALSE(unanswered.Update(StopNotice::kSeconds - 0.1, false));
    EXPECT_TRUE(unanswered.Update(StopNotice::kSeconds, false));

    // A key pressed and let go within one frame is an answer; a held key's
    // repeat is not.
    Keyboard keyboard;
    Mouse mouse;
    EXPECT_FALSE(notice.Answered(&keyboard, &mouse));
    keyboard.OnKeyEvent(Keyboard::kKeyDown, 13, 0, 0);
    keyboard.OnKeyEvent(Keyboard::kKeyUp, 13, 0, 0);
    EXPECT_TRUE(notice.Answered(&keyboard, &mouse));
    keyboard.Update(0.0f);
    keyboard.OnKeyEvent(Keyboard::kKeyDown, 65, 0, 0);
    keyboard.Update(0.0f);
    keyboard.OnKeyEvent(Keyboard::kKeyDown, 65, 0, 1);
    EXPECT_FALSE(notice.Answered(&keyboard, &mouse));
    // A click within one frame is an answer; a button held from before and
    // let go (as when the window loses the mouse) is not.
    mouse.OnButton(Mouse::kHeld, 0);
    mouse.OnButton(Mouse::kReleased, 0);
    EXPECT_TRUE(notice.Answered(nullptr, &mouse));
    mouse.Update(0.0f);
    StopNotice held;
    held.Raise(String("Parameters/Parameters1.bml"), texts);
    mouse.OnButton(Mouse::kHeld, 1);
    EXPECT_FALSE(held.Answered(nullptr, &mouse)) << "pressed before the first look";
    mouse.Update(0.0f);
    mouse.OnButton(Mouse::kReleased, 1);
    EXPECT_FALSE(held.Answered(nullptr, &mouse));
}

// An answer counts from the notice's first frame drawn on: one made before
// the player could read it (a click queued while the game loaded) is not.
TEST_F(GameRendererTest, AnAnswerCountsOnceTheNoticeIsDrawn)
{
    TranslationTable texts;
    StopNotice notice;
    notice.Raise(String("Parameters/xpack1.bml"), texts);
    EXPECT_FALSE(notice.Update(0.0, false));
    EXPECT_FALSE(notice.Update(2.0, true)) << "answered while the game was busy, before it drew the notice";
    Canvas2D* canvas = Canvas2D::Instance();
    const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);
    notice.Draw(*GetRenderer(), 1.0f);
    canvas->End();
    EXPECT_FALSE(notice.Update(2.5, true)) << "in the notice's first moments";
    EXPECT_FALSE(notice.Update(2.5 + StopNotice::kInputDelaySeconds, false));
    EXPECT_TRUE(notice.Update(2.5 + StopNotice::kInputDelaySeconds, true));
}

namespace
{
// A renderer of a screen's size.
class StopNoticeScreenTest : public SizedGameRendererTest<1280, 720>
{
protected:
    void Draw(StopNotice& notice) const
    {
        Canvas2D* canvas = Canvas2D::Instance();
        const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
        canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);
        notice.Draw(*GetRenderer(), 0.5625f);
        canvas->End();
    }

    // Whether the notice's font, under the key its texts find it by, draws
    // in the program's built-in font.
    static bool DrawsInTheBuiltInFont()
    {
        const RefHolder<Font> font = GetFontManager()->GetFont(StopNotice::kFontFile, 0, false, true);
        const RefHolder<FontFace> face =
            font->GetFace(0.0f, 20.0f, 0, FontFace::kOnDemandSet, false, false, false, true, false);
        return face && face->IsBuiltIn();
    }
};
} // namespace

// The notice's font read as the game starts: the game's folder gone
// afterwards, the notice still draws its words in it.
TEST_F(StopNoticeScreenTest, TheFontReadAtTheStartOutlivesTheGamesFolder)
{
    std::filesystem::create_directories(RootPath("Fonts"));
    std::filesystem::copy_file(TOLV_DEJAVU_SANS, RootPath(StopNotice::kFontFile));
    TranslationTable texts;
    StopNotice notice;
    notice.ReadFont();
    std::filesystem::remove(RootPath(StopNotice::kFontFile));
    notice.Raise(String("Parameters/Interface1.bml"), texts);
    Draw(notice);
    EXPECT_FALSE(DrawsInTheBuiltInFont());
    EXPECT_FALSE(notice.Update(0.0, false));
    EXPECT_TRUE(notice.Update(StopNotice::kInputDelaySeconds, true)) << "drawn";
}

// Without its font the notice draws its words in the program's built-in
// font; it counts as drawn.
TEST_F(StopNoticeScreenTest, WithoutItsFontTheWordsShowInTheBuiltInFont)
{
    TranslationTable texts;
    StopNotice notice;
    notice.ReadFont();
    notice.Raise(String("Parameters/Interface1.bml"), texts);
    Draw(notice);
    EXPECT_TRUE(DrawsInTheBuiltInFont());
    EXPECT_FALSE(notice.Update(0.0, false));
    EXPECT_TRUE(notice.Update(StopNotice::kInputDelaySeconds, true)) << "drawn";
}

// A game whose folder went away before it read its start-up files no
// longer waits on its boot picture for screens that never come: it stops as
// it starts, naming the first file it missed, and ends failed.
TEST_F(GameFrameTest, AGameWithoutItsStartUpFilesStopsAsItStarts)
{
    double now = 0.0;
    game.SetNoticeClock([&now] { return now; });
    std::filesystem::remove_all(RootPath("Parameters"));
    ::testing::internal::CaptureStderr();
    game.Init(1280, 720);
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (const char* line : {"Parameter file [Parameters/Parameters1.bml] is missing",
                             "Interface file [Parameters/InterfaceInit1.bml] is missing",
                             "velmora: the game cannot go on without [Parameters/Parameters1.bml]"})
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
    ASSERT_TRUE(game.GetStopNotice().IsRaised());
    bool running = true;
    for (int frame = 0; frame < 400 && running; ++frame)
    {
        now += 0.1;
        running = game.Update(0.1f);
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(game.GetExitStatus(), StopNotice::kExitStatus);
}

// A menus' file that does not read stops the game on the next frame: the
// frame no longer runs the screens, and the game ends with the notice's
// failure status once its time is up.
TEST_F(GameFrameTest, AMenusFileThatDoesNotReadStopsTheGameWithAFailureStatus)
{
    double now = 0.0;
    game.SetNoticeClock([&now] { return now; });
    const std::vector<std::uint8_t> menus = WriteParameterDocument({{"SCREEN", {{"ID", 1}}}}, false);
    PutData("Parameters/Interface1.bml", std::vector<std::uint8_t>(menus.begin(), menus.begin() + menus.size() / 2));
    InterfaceManager& interface = InterfaceManager::Instance();
    ::testing::internal::CaptureStderr();
    interface.Load(0.5625f, false);
    EXPECT_EQ(game.GetExitStatus(), 0);
    EXPECT_TRUE(game.Update(0.1f));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("velmora: the game cannot go on without [Parameters/Interface1.bml]"), std::string::npos)
        << said;
    ASSERT_TRUE(game.GetStopNotice().IsRaised());
    EXPECT_EQ(WideTextOf(game.GetStopNotice().GetLines()[2]), u"Parameters/Interface1.bml");
    EXPECT_EQ(game.GetExitStatus(), StopNotice::kExitStatus);
    const int updates = screens.updates;
    bool running = true;
    for (int frame = 0; frame < 400 && running; ++frame)
    {
        now += 0.1;
        running = game.Update(0.1f);
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(screens.updates, updates);
    interface.Clear();
}

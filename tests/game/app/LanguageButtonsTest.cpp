/*
 * Checks how a language screen's flag buttons are set up for the languages found in a data folder.
 * A test writes the language folders and their order file, may pick a current language, then runs
 * Setup and reads the buttons: which are shown and highlighted, which panel lies behind them and
 * where the pad moves. A second fixture adds a renderer and the shared flag quads, so that
 * pictures can be loaded and give the buttons their sizes. Those quads and the parameter database
 * are process-wide and are emptied after each test.
 */
#include "game/app/LanguageButtons.h"
#include "game/app/Localisation.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "support/LanFileWriter.h"
#include "support/ParameterFolderTest.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "vfs/ResourceManager.h"

#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    constexpr std::int32_t kLanguageButtonsScreen = 10;

    // A language screen with its sixteen flag buttons and four panels, and
    // as many languages as a test asks for, each with its main file.
    class LanguageButtonsTest : public ParameterFolderTest
    {
    protected:
        void SetUp() override
        {
            ParameterFolderTest::SetUp();
            std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kLanguageButtonsScreen}}}};
            // Flags and panels are made in one run of ids, from the first flag to the last of the
            // four panels.
            for (std::int32_t id = LanguageButtons::kFirstButton; id < LanguageButtons::kFirstPanel + 4; ++id)
                elements.push_back({"BUTTON", {{"ID", id}, {"scrID", kLanguageButtonsScreen}}});
            PutDocument("Parameters/Interface1.bml", elements);
            interface.Load(0.5625f, false);
        }

        void TearDown() override
        {
            interface.Clear();
            ParameterFolderTest::TearDown();
        }

        // A language's place in the order file is its index, and so decides which flag button it
        // gets. A second call rewrites that file, so only the new names count even though the
        // earlier folders are still there.
        void AddLanguages(const std::vector<std::string>& names)
        {
            std::string order;
            for (const std::string& name : names)
            {
                order += name + "\n";
                Put("Localisation/" + name + "/Velmora.lan", LanFileWriter::Write({{"translateQuit", u"Quit"}}));
            }
            Put("Localisation/order.txt", order);
            localisation.LoadOrder();
        }

        void SetupButtons() { LanguageButtons(interface, localisation, HudQuads::Instance()).Setup(kLanguageButtonsScreen); }

        const InterfaceButton& Button(std::int32_t id) const
        {
            return *interface.FindScreen(kLanguageButtonsScreen)->FindButton(id);
        }

        // Also checks each panel on the way: a background must be disabled whether it is shown or
        // not.
        std::vector<std::int32_t> ShownPanels() const
        {
            std::vector<std::int32_t> shown;
            for (std::int32_t panel = 0; panel < LanguageButtons::kPanelCount; ++panel)
            {
                const InterfaceButton& background = Button(LanguageButtons::kFirstPanel + panel);
                EXPECT_EQ(background.disabled, 1);
                if (background.shown)
                    shown.push_back(panel);
            }
            return shown;
        }

        InterfaceManager interface;
        TranslationTable table;
        std::int32_t chosenLanguage = -1;
        // Declared after the table and the chosen language because it is constructed from both.
        Localisation localisation{table, GetResourceManager(), 0, chosenLanguage};
    };

    // The same screen with the flag quads built at 1920 x 1080 on the
    // renderer's Direct3D 11 stand-in, which loads the flag pictures.
    class LanguageFlagsTest : public LanguageButtonsTest
    {
    protected:
        void SetUp() override
        {
            LanguageButtonsTest::SetUp();
            UseHeadlessSdl();
            // The device type has to be requested before Init creates the device.
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2,
                                            false, 1));
            std::vector<ParameterElement> records;
            // Two plain and two highlighted flag quads, enough for two languages: the first uses
            // 80 and 160, the second 81 and 161. They are 128 pixels square, a size that differs
            // from the test pictures.
            for (std::int32_t id : {80, 81, 160, 161})
                records.push_back({"QUAD", {{"ID", id}, {"w", 128.0f}, {"h", 128.0f}, {"u2", 1.0f}, {"v2", 1.0f}}});
            const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
            // The records must be in the database before the quads are built from it.
            ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, true);
            HudQuads::Instance().Build(1920, 1080);
        }

        void TearDown() override
        {
            // Taken down in reverse: quads and records first, the renderer last, after everything
            // that may have used it.
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            LanguageButtonsTest::TearDown();
            Canvas2D::DeleteInstance();
            DeleteRenderer();
        }

        void PutFlag(const std::string& path, std::uint32_t width, std::uint32_t height) const
        {
            // The pixels are left unset, since only the picture's size and its presence are
            // checked.
            DAL_Pixels pixels;
            ASSERT_TRUE(pixels.Allocate(width, height, 4));
            Put(path, EncodePNG(pixels));
        }

        DAL_HeadlessWindow window{64, 64};
    };
}

TEST(LanguageButtonsPanels, EachPanelHoldsItsRangeOfLanguages)
{
    // The ranges end at 3, 8 and 12, and each end is tested beside the start of the next range.
    // Counts beyond 16 stay on the last panel, and a negative one falls to the first.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},  {3, 0},  {4, 1},  {8, 1},  {9, 2},
                                                           {12, 2}, {13, 3}, {16, 3}, {40, 3}, {-1, 0}};
    for (const auto& [count, panel] : cases)
        EXPECT_EQ(LanguageButtons::PanelIndex(count), panel) << count;
}

TEST_F(LanguageButtonsTest, ThreeLanguagesShowThreeFlagsOnTheFirstPanel)
{
    AddLanguages({"pol", "ENG", "ger"});
    localisation.SetLanguageIndex(1);
    SetupButtons();
    for (std::int32_t index = 0; index < LanguageButtons::kMaxButtons; ++index)
    {
        const InterfaceButton& button = Button(LanguageButtons::kFirstButton + index);
        EXPECT_EQ(button.shown, index < 3 ? 1 : 0) << index;
        EXPECT_EQ(button.highlighted, index == 1 ? 1 : 0) << index;
    }
    EXPECT_EQ(Button(100).quad, LanguageButtons::kFirstFlagQuad);
    // The third flag, button 102, uses the third highlight quad: both quad ranges are indexed by
    // language, like the buttons.
    EXPECT_EQ(Button(102).quadHighlighted, LanguageButtons::kFirstHighlightQuad + 2);
    EXPECT_EQ(ShownPanels(), std::vector<std::int32_t>{0});

    // The pad goes round from either end of the row.
    EXPECT_EQ(Button(100).next[InterfaceManager::kNavigateUp], 102);
    EXPECT_EQ(Button(100).next[InterfaceManager::kNavigateLeft], 102);
    EXPECT_EQ(Button(102).next[InterfaceManager::kNavigateDown], 100);
    EXPECT_EQ(Button(102).next[InterfaceManager::kNavigateRight], 100);
}

TEST_F(LanguageButtonsTest, NineLanguagesTakeTheThirdPanel)
{
    AddLanguages({"eng", "ger", "fr", "sp", "ita", "pol", "rus", "jpn", "kor"});
    SetupButtons();
    EXPECT_EQ(ShownPanels(), std::vector<std::int32_t>{2});
    // Nine languages fill buttons 100 to 108, so 109 is the first one hidden.
    EXPECT_EQ(Button(108).shown, 1);
    EXPECT_EQ(Button(109).shown, 0);
}

TEST_F(LanguageButtonsTest, WithoutTheCurrentLanguageTheFirstFlagIsSelected)
{
    AddLanguages({"pol", "ger"});
    // Only indices 0 and 1 exist, so no flag matches 5 and the first is highlighted instead.
    localisation.SetLanguageIndex(5);
    SetupButtons();
    EXPECT_EQ(Button(100).highlighted, 1);
    EXPECT_EQ(Button(101).highlighted, 0);

    // A single language is its own neighbour.
    AddLanguages({"eng"});
    SetupButtons();
    EXPECT_EQ(Button(100).shown, 1);
    EXPECT_EQ(Button(101).shown, 0);
    EXPECT_EQ(Button(100).next[InterfaceManager::kNavigateUp], 100);
}

TEST_F(LanguageFlagsTest, FlagsTakeTheirPicturesAndSizesFromTheLanguageFolders)
{
    AddLanguages({"eng", "pol"});
    PutFlag("Localisation/eng/flag.png", 96, 64);
    PutFlag("Localisation/eng/flag_h.png", 96, 64);
    SetupButtons();

    const HudQuads& quads = HudQuads::Instance();
    EXPECT_TRUE(quads.GetSprite(80)->GetTexture(0));
    EXPECT_TRUE(quads.GetSprite(160)->GetTexture(0));
    // Both sizes are divided by the screen's width, so a 96 x 64 picture is 64 / 1920 high and not
    // 64 / 1080.
    EXPECT_FLOAT_EQ(Button(100).w, 96.0f / 1920.0f);
    EXPECT_FLOAT_EQ(Button(100).h, 64.0f / 1920.0f);
    // Without its pictures a flag keeps its quad as the data made it.
    EXPECT_FALSE(quads.GetSprite(81)->GetTexture(0));
    EXPECT_FLOAT_EQ(Button(101).w, 128.0f / 1920.0f);
    EXPECT_EQ(Button(101).shown, 1);
}

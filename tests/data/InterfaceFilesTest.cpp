/*
 * Checks the demo set's interface files together with the texts, quads, atlas and flag pictures
 * they depend on. The fixture loads the parameter records, builds the HUD quads from them and
 * reads the English texts, so a test can load an interface file and follow its screens, buttons
 * and keys to what they refer to. The key checks look names up in the text table, the picture
 * checks decode files and look at texels. Two parts do not go through the loaded interface: one
 * reads the files' text attributes directly, another decodes the language flags. Lists gathered
 * from files are mostly guarded by a minimum size, since a loop over an empty list would pass
 * without checking a thing.
 */
#include "support/VelmoraSetTest.h"

#include "EnglishTextsWriter.h"
#include "FlightKeyTable.h"
#include "GermanTextsWriter.h"
#include "InterfaceFilesWriter.h"
#include "InterfaceQuadTable.h"
#include "LanguageChoice.h"
#include "LanguageFlagWriter.h"

#include "game/app/KeyBindingScreen.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/SystemInfo.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "ui/FontManager.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Height over width, 1080 / 1920 = 0.5625, so the screens are laid out for the same shape as the
// back buffer the fixture builds its HUD quads for.
constexpr float kSetTestAspect = 0.5625f;

// The caller owns the returned stream and tests it for null before reading its data.
std::unique_ptr<MemoryStream> ReadSetFile(const char* path)
{
    return GetResourceManager().ReadWholeFile(String(path));
}

// Every "text" and "Text" attribute of an interface file, read the way the
// interface reads its elements.
std::vector<std::string> TextKeysOf(const char* path)
{
    // Keys stay in file order and may repeat, which costs no more than a second lookup of the same
    // key. A file that cannot be read or opened gives an empty list rather than a failure, so it
    // is for the caller to check that enough keys came back.
    std::vector<std::string> keys;
    const std::unique_ptr<MemoryStream> bytes = ReadSetFile(path);
    if (!bytes)
        return keys;
    // The reader works on this stream, and the stream on the data held by bytes. Being declared
    // after them, the reader is destroyed first and bytes last, an order to keep when moving these
    // lines.
    MemoryStream stream;
    stream.Open(bytes->GetData(), static_cast<std::size_t>(bytes->Size()), OpenMode::kRead);
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    if (!reader.IsOpen() || !reader.Next())
        return keys;
    // Each pass looks at the node the reader stands on, and the loop ends when Next finds no
    // further one. What moves the reader on is either reading an element's attributes or the Next
    // at the bottom.
    for (;;)
    {
        // Null for a node that is not an element, which the test below checks before it compares
        // the name.
        const char* name =
            reader.GetNodeType() == DataPullNode::kElement ? reader.GetName()->GetName().CStr() : nullptr;
        const bool element = name && (std::strcmp(name, "BUTTON") == 0 || std::strcmp(name, "TEXTFIELD") == 0);
        if (element)
        {
            // Reading the attributes moves the reader past them, so afterwards it may already
            // stand on the following element. That one has to be looked at without another Next,
            // which would step over it and lose its text.
            ElementAttributes attributes(&reader);
            for (const char* attribute : {"text", "Text"})
            {
                // Both spellings are asked for because the attribute name is matched as written.
                // An element without the attribute gives null and adds no key.
                if (const char* key = attributes.GetString(attribute))
                    keys.emplace_back(key);
            }
            if (reader.GetNodeType() == DataPullNode::kElement)
                continue;
        }
        if (!reader.Next())
            return keys;
    }
}

// The set's interface read over HUD quads built from its parameter files for
// a 1920 x 1080 back buffer, with its English texts.
class DemoInterfaceSet : public VelmoraSetTest
{
protected:
    // The order matters: the HUD quads are built from the parameter records, so the database is
    // loaded before Build. A text file that does not load fails the test here, before its body
    // runs.
    void SetUp() override
    {
        VelmoraSetTest::SetUp();
        GetSystemInfo().Detect(0);
        ParameterDatabase::Instance().Load(true);
        HudQuads::Instance().Build(1920, 1080);
        ASSERT_TRUE(table.LoadLan(String(EnglishTextsWriter::kFile)));
    }
    void TearDown() override
    {
        // The manager is a member and outlives TearDown, so its screens are cleared by hand while
        // the fonts, quads and parameter records are still there. The rest then goes in the
        // reverse order of SetUp, quads before the records they were built from.
        manager.Clear();
        DestroyFontManager();
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        VelmoraSetTest::TearDown();
    }

    InterfaceManager manager;
    // Holds the English texts alone. A test that needs another language loads it into a table of
    // its own.
    TranslationTable table;
};
} // namespace

TEST_F(DemoInterfaceSet, StartUpFileShowsTheStartScreenFirstAndLeadsFromTheLanguageToLoading)
{
    // True asks for the small start-up file, false, as in the tests below, for the full one. No
    // screen is shown by hand here, so the current screen is the one that loading itself picked.
    manager.Load(kSetTestAspect, true);

    ASSERT_NE(manager.GetCurrentScreen(), nullptr);
    EXPECT_EQ(manager.GetCurrentScreenId(), 100);
    const InterfaceScreen* language = manager.FindScreen(101);
    ASSERT_NE(language, nullptr);
    const InterfaceButton* english = language->FindButtonByAction(200);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->transition, 102);
    const InterfaceScreen* loading = manager.FindScreen(102);
    ASSERT_NE(loading, nullptr);
    // Button numbers count within their screen: this 100 is the caption on screen 102 and has
    // nothing to do with the start screen's number 100.
    const InterfaceButton* caption = loading->FindButton(100);
    ASSERT_NE(caption, nullptr);
    // The button keeps the key as the file gives it; the translated wording is looked up
    // elsewhere.
    EXPECT_STREQ(caption->text.CStr(), "translateTxtLoading");
    EXPECT_NE(manager.FindFont(1), nullptr);
}

TEST_F(DemoInterfaceSet, FullFileHasEveryScreenTheGameShows)
{
    manager.Load(kSetTestAspect, false);

    // The numbers have gaps, such as 7 and 14, and the test makes no claim about those. EXPECT
    // rather than ASSERT lets one run name all the screens that are absent.
    for (const std::int32_t id : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 28,
                                  29, 30, 31, 34, 36, 39, 40, 41, 42})
        EXPECT_NE(manager.FindScreen(id), nullptr) << "screen " << id;
    for (const std::int32_t font : {1, 13})
        EXPECT_NE(manager.FindFont(font), nullptr) << "font " << font;
}

TEST_F(DemoInterfaceSet, MenusLeadFromTheMainMenuThroughChaptersAndBriefingIntoFlight)
{
    manager.Load(kSetTestAspect, false);
    const InterfaceScreen* menu = manager.FindScreen(1);
    const InterfaceScreen* chapters = manager.FindScreen(13);
    const InterfaceScreen* briefing = manager.FindScreen(22);
    // The three pointers are used without further tests below, so the test stops here if one is
    // null.
    ASSERT_TRUE(menu && chapters && briefing);

    // What the campaign list needs to fill the menus.
    EXPECT_NE(menu->FindButtonByTransition(34), nullptr);
    EXPECT_NE(menu->FindButtonByAction(4), nullptr);
    EXPECT_NE(chapters->FindButtonByAction(20), nullptr);
    EXPECT_NE(chapters->FindButtonByAction(111), nullptr);
    // Eight campaign slots are the buttons 100 to 107, and all of them lead to the chapters.
    for (std::int32_t slot = 0; slot < 8; ++slot)
    {
        const InterfaceButton* campaign = menu->FindButton(100 + slot);
        ASSERT_NE(campaign, nullptr);
        EXPECT_EQ(campaign->transition, 13);
    }
    // Ten chapter slots are the buttons 100 to 109, each leading to the briefing.
    for (std::int32_t slot = 0; slot < 10; ++slot)
    {
        const InterfaceButton* chapter = chapters->FindButton(100 + slot);
        ASSERT_NE(chapter, nullptr);
        EXPECT_EQ(chapter->transition, 22);
    }
    // Showing the chapters asks for the save slots, whose answer makes the
    // first chapter a new mission; a briefing fills in its chapter's texts.
    EXPECT_EQ(chapters->startAction, 8);
    EXPECT_EQ(briefing->startAction, 12);
    // A chapter with saved games offers it anew or the saved game continued.
    const InterfaceScreen* played = manager.FindScreen(28);
    ASSERT_NE(played, nullptr);
    ASSERT_NE(played->FindButtonByAction(113), nullptr);
    EXPECT_EQ(played->FindButtonByAction(113)->transition, 22);
    // A saved game loads behind the briefing, whose start button waits for it.
    ASSERT_NE(played->FindButtonByAction(111), nullptr);
    EXPECT_EQ(played->FindButtonByAction(111)->transition, 22);
    EXPECT_EQ(chapters->FindButtonByAction(111)->transition, 22);
    const InterfaceButton* start = briefing->FindButtonByAction(42);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->transition, 3);
    // Buttons take their size from their quads; the pointer hits them.
    EXPECT_TRUE(start->w > 0.0f && start->h > 0.0f);

    // Walks the path with the targets the buttons themselves carry, using the last slot of each
    // list: screen 1, button 107 to screen 13, button 109 to screen 22, and the start button to
    // screen 3.
    manager.ShowScreen(1, true);
    manager.ShowScreen(menu->FindButton(107)->transition, true);
    manager.ShowScreen(chapters->FindButton(109)->transition, true);
    manager.ShowScreen(start->transition, true);
    EXPECT_EQ(manager.GetCurrentScreenId(), 3);
}

TEST_F(DemoInterfaceSet, FlightScreenBindsEveryCommandToItsOwnKeyWithALabel)
{
    manager.Load(kSetTestAspect, false);
    const InterfaceScreen* flight = manager.FindScreen(KeyBindingScreen::kFlightScreen);
    const InterfaceScreen* keys = manager.FindScreen(KeyBindingScreen::kScreen);
    ASSERT_TRUE(flight && keys);

    // Shared by all passes of the loop, so that a key taken by one action is noticed when a later
    // action turns up with it.
    std::set<std::int32_t> boundKeys;
    for (const FlightKey& key : FlightKeyTable::Keys())
    {
        const std::int32_t action = key.action;
        const InterfaceButton* bound = nullptr;
        // Looks through the whole list without stopping, so of several entries for an action the
        // last one counts. Entries whose default key is 0 are passed over and cannot serve as the
        // action's binding.
        for (std::size_t index = 0; index < flight->keyButtons.GetCount(); ++index)
        {
            const InterfaceButton* button = flight->keyButtons.GetAt(index);
            if (button->action == action && button->defaultKeyboardButton != 0)
                bound = button;
        }
        ASSERT_NE(bound, nullptr) << "action " << action;
        // insert reports false when the key is already in the set. If two actions shared a key,
        // the first would pass and the second would fail, with its action number in the message.
        EXPECT_TRUE(boundKeys.insert(bound->keyboardButton).second) << "key of action " << action;
        // Null for a code without a name. Otherwise the label's text key is "translate" followed
        // by that name, the same rule the test of the whole key table uses.
        const char* name = KeyBindingScreen::GetKeyName(bound->keyboardButton);
        ASSERT_NE(name, nullptr) << "action " << action;
        EXPECT_TRUE(table.HasKey((std::string("translate") + name).c_str())) << name;

        // The key list's row carries the same action number as the flight screen's binding, which
        // is what ties the two screens together.
        const InterfaceButton* row = keys->FindButtonByAction(action);
        ASSERT_NE(row, nullptr) << "action " << action;
        EXPECT_TRUE(table.HasKey(row->text.CStr())) << row->text.CStr();
    }
    // The context key's copy on the movie screen follows it when rebound.
    EXPECT_NE(flight->FindButtonByAction(ActionIds::kContext), nullptr);
    const InterfaceScreen* movie = manager.FindScreen(KeyBindingScreen::kMovieScreen);
    ASSERT_NE(movie, nullptr);
    EXPECT_NE(movie->FindButtonByAction(ActionIds::kContext), nullptr);
}

// Enter's row on the key list names each of its jobs as the README's key
// table gives them, the autopilot too, in English and in German.
TEST_F(DemoInterfaceSet, TheKeyListNamesEveryJobOfTheContextKeyInBothLanguages)
{
    manager.Load(kSetTestAspect, false);
    const InterfaceScreen* keys = manager.FindScreen(KeyBindingScreen::kScreen);
    ASSERT_NE(keys, nullptr);
    const InterfaceButton* row = keys->FindButtonByAction(ActionIds::kContext);
    ASSERT_NE(row, nullptr);
    const struct
    {
        // The words are looked for as parts of the caption and with their case, so "autopilot"
        // would not be found in a caption that has only "Autopilot".
        const char* file;
        std::vector<std::u16string> jobs;
    } languages[] = {{EnglishTextsWriter::kFile, {u"Skip", u"dock", u"autopilot"}},
                     {GermanTextsWriter::kFile, {u"Weiter", u"andocken", u"Autopilot"}}};
    for (const auto& language : languages)
    {
        // A new table for each language, so that a text left over from English cannot hide one
        // that German lacks.
        TranslationTable texts;
        ASSERT_TRUE(texts.LoadLan(String(language.file))) << language.file;
        // A reference that may point into the table, so texts has to live as long as it is used.
        const WString& caption = texts.Translate(row->text.CStr());
        const std::u16string shown(caption.CStr(), caption.Length());
        for (const std::u16string& job : language.jobs)
            EXPECT_NE(shown.find(job), std::u16string::npos) << language.file;
    }
}

TEST_F(DemoInterfaceSet, EveryKeyTheKeyTableNamesHasALabel)
{
    // Needs no interface file, just the names and the fixture's texts. Codes without a name are
    // skipped.
    for (std::int32_t code = 0; code < 256; ++code)
    {
        const char* name = KeyBindingScreen::GetKeyName(code);
        if (name)
        {
            EXPECT_TRUE(table.HasKey((std::string("translate") + name).c_str())) << name;
        }
    }
}

TEST_F(DemoInterfaceSet, EveryTextKeyOfTheInterfaceFilesAndTheGameIsTranslated)
{
    // The start-up file's keys, the full file's and those named in code go into one list, which a
    // single loop then looks up.
    std::vector<std::string> keys = TextKeysOf(InterfaceFilesWriter::kStartupFile);
    const std::vector<std::string> full = TextKeysOf(InterfaceFilesWriter::kFullFile);
    keys.insert(keys.end(), full.begin(), full.end());
    // An unreadable full file would leave an empty list and nothing to fail on, so a plausible
    // number of keys is required first.
    ASSERT_GT(full.size(), 50u);
    // Keys the game's code asks for by name.
    for (const char* key :
         {"translateBtnStart", "translateLoading", "translateTxtLoading", "translateExitGameInfoWarning",
          "translateKbdAssigning", "translateKbdNotAssigned", "translateKbdUnknownTolvVK",
          "translateGettingLeaderboard", "translateFailedToGetLeaderboard", "translateLeaderboardIsEmpty",
          "translateHUDAutopilot", "translateHUDPressToDock", "translateHUDPressToSkipDialogue", "translatePauseMode",
          "translateQuestStatusActive", "translateQuestStatusComplete", "translateQuestStatusFailed",
          "translateSavingErrorCantLoadOtherUserSave", "translateStatisticsLabelCash",
          "translateStatisticsLabelCurrentPlayership", "translateStatisticsLabelKills",
          "translateStatisticsLabelKillsNone", "translateStatisticsLabelMoreKills",
          "translateStatisticsLabelPlayerPoints", "translateStatisticsLabelPlayerships",
          "translateStatisticsLabelPlayershipsNone", "translateStatisticsLabelTimePlaying", "translateTxtGameOver00", "translateTxtSaveAutosave",
          "translateTxtSaveDescriptionCampaign", "translateTxtSaveDescriptionChapter",
          "translateTxtSaveDescriptionProfile", "translateTxtSaveDescriptionTimePlaying", "translateTxtSaveSavedGame",
          "translateTxtSaveSubtitleProfile", "translateTxtSaveTitle", "translateTxtSaving",
          "translateXBoxSavingContentMessage"})
        keys.emplace_back(key);
    // On-screen messages the world and the game show by number: points won
    // and lost, the quest log, a save, a weak spot, hangar doors, a locked
    // weapon, an achievement.
    for (const int message : {41, 42, 44, 58, 60, 80, 81, 84, 94})
        keys.push_back("translateMessage" + std::to_string(message));

    // EXPECT in this loop lets a single run list all the untranslated keys.
    for (const std::string& key : keys)
    {
        // The language choice is shown before any language is loaded: its
        // texts stand as they are.
        if (key == "English" || key == "Deutsch" || key == "Choose your language")
            continue;
        EXPECT_TRUE(table.HasKey(key.c_str())) << key;
    }
}

TEST_F(DemoInterfaceSet, EveryQuadTheInterfaceDrawsIsARecordOfTheParametersAndACellOfTheAtlas)
{
    // The test first gathers quad numbers in a set, where repeats fall together, and then checks
    // each number once against the records, the built quads and the atlas.
    manager.Load(kSetTestAspect, false);
    // The game's code draws these by number; the flight display's quads are
    // named by parameter records.
    std::set<std::int32_t> quads = {1, 48, 65, 301, 321, 322};
    // Puts in the table's own quads as well, so those that no screen refers to are checked too.
    for (const InterfaceQuad& quad : InterfaceQuadTable::Quads())
        quads.insert(quad.id);
    for (std::size_t index = 0; index < manager.GetScreenCount(); ++index)
    {
        const InterfaceScreen& screen = *manager.GetScreenAt(index);
        // Zero stands for no picture, here as for the windows and buttons below, and must stay out
        // of the set because a record is demanded for each number in it.
        if (screen.background != 0)
            quads.insert(screen.background);
        for (std::size_t window = 0; window < screen.windows.GetCount(); ++window)
        {
            const InterfaceWindow& element = *screen.windows.GetAt(window);
            // A window's square is the first of nine consecutive quads: 200 would add 200 to 208.
            // With square 0 the loop does not run at all.
            for (std::int32_t piece = 0; element.square != 0 && piece < 9; ++piece)
                quads.insert(element.square + piece);
            if (element.quad != 0)
                quads.insert(element.quad);
        }
        for (std::size_t button = 0; button < screen.buttons.GetCount(); ++button)
        {
            const InterfaceButton& element = *screen.buttons.GetAt(button);
            // A button can have a different picture in each of its four states, and any of them
            // may be left at 0.
            for (const std::int32_t quad :
                 {element.quad, element.quadPressed, element.quadDisabled, element.quadHighlighted})
            {
                if (quad != 0)
                    quads.insert(quad);
            }
        }
    }

    const std::unique_ptr<MemoryStream> atlas = ReadSetFile(InterfaceQuadTable::kAtlas);
    ASSERT_NE(atlas, nullptr);
    DAL_Pixels texels;
    ASSERT_TRUE(DecodeDDS(static_cast<const std::uint8_t*>(atlas->GetData()),
                          static_cast<std::size_t>(atlas->Size()), texels));
    // The cells are given in texels of an atlas of this side, so a picture of another width would
    // make the cell checks below look in the wrong place.
    ASSERT_EQ(texels.Width(), static_cast<std::uint32_t>(InterfaceQuadTable::kAtlasSide));
    for (const std::int32_t id : quads)
    {
        // A null record ends the test, since its texture is read a few lines further down.
        const QuadParams* record = ParameterDatabase::Instance().FindQuad(id);
        ASSERT_NE(record, nullptr) << "quad " << id;
        EXPECT_GT(HudQuads::Instance().GetQuadWidth(id), 0.0f) << "quad " << id;
        // A number the main parameter file gives too keeps that file's record
        // (the map's legend shows the map's own icons).
        if (!record->texture || std::strcmp(record->texture, InterfaceQuadTable::kAtlas) != 0)
            continue;
        // From here on the record draws from the atlas, so the table has to know its cell. Records
        // with another texture, or none, have already been left behind.
        const InterfaceQuad* quad = InterfaceQuadTable::Find(id);
        ASSERT_NE(quad, nullptr) << "quad " << id;
        // Both bounds are checked before the texels are read; a cell that ends exactly at the
        // atlas's side still fits.
        ASSERT_LE(quad->cellX + quad->cellWidth, InterfaceQuadTable::kAtlasSide);
        ASSERT_LE(quad->cellY + quad->cellHeight, InterfaceQuadTable::kAtlasSide);
        // Something is painted in the cell.
        std::uint32_t opaque = 0;
        for (std::int32_t y = quad->cellY; y < quad->cellY + quad->cellHeight; ++y)
        {
            // Texels are four bytes with alpha last, so for x = 10 the byte read is 10 * 4 + 3 =
            // 43. Any alpha other than 0 counts, which means a faint texel is enough for the cell
            // to pass as painted.
            for (std::int32_t x = quad->cellX; x < quad->cellX + quad->cellWidth; ++x)
                opaque += texels.Row(static_cast<std::uint32_t>(y))[static_cast<std::size_t>(x) * 4 + 3] != 0 ? 1 : 0;
        }
        EXPECT_GT(opaque, 0u) << "quad " << id;
    }
}

TEST_F(DemoInterfaceSet, EveryTextureAQuadRecordNamesIsAPictureOfTheSet)
{
    const ParameterDatabase& database = ParameterDatabase::Instance();
    std::set<std::string> textures;
    // Runs up to and including the highest number. Numbers without a record give null and are
    // skipped, as are records with no texture or an empty name.
    for (std::int32_t id = 0; id <= database.GetMaxQuadId(); ++id)
    {
        const QuadParams* record = database.FindQuad(id);
        if (record && record->texture && record->texture[0] != '\0')
            textures.insert(record->texture);
    }
    // Guards against a database that loaded little or nothing, for which the loop below would have
    // nothing to test.
    ASSERT_GE(textures.size(), 5u);
    for (const std::string& texture : textures)
    {
        const std::unique_ptr<MemoryStream> bytes = ReadSetFile(texture.c_str());
        ASSERT_NE(bytes, nullptr) << texture;
        DAL_Pixels texels;
        // A picture that does not decode is reported and the loop goes on to the next, while a
        // missing file ends the test because there are no bytes to decode.
        EXPECT_TRUE(DecodeDDS(static_cast<const std::uint8_t*>(bytes->GetData()), static_cast<std::size_t>(bytes->Size()),
                              texels))
            << texture;
    }
}

// Each language's flag looks like its country's: English the red cross of
// St George on white (its bars meet at the centre and reach the edges' middles),
// German three bands. Only the focused picture has a rim.
TEST_F(DemoInterfaceSet, LanguageFlagsDecodeLookLikeTheirCountriesAndOnlyTheFocusedOneHasARim)
{
    using Rgb = std::array<std::uint8_t, 3>;
    constexpr std::uint32_t w = LanguageFlagWriter::kWidth;
    constexpr std::uint32_t h = LanguageFlagWriter::kHeight;
    const Rgb white{255, 255, 255}, red{206, 17, 36}, black{0, 0, 0}, bandRed{221, 0, 0}, gold{255, 206, 0};
    // The sample points are tied to the flag's size through w and h. For English, two points near
    // opposite corners must be white, while the top middle, the left middle and the centre must be
    // red. For German there is one point in each band, from top to bottom.
    const struct
    {
        // The language's folder name under Localisation.
        const char* language;
        // Texels (x, y) and their colours.
        std::vector<std::tuple<std::uint32_t, std::uint32_t, Rgb>> texels;
    } cases[] = {
        {"eng", {{10, 10, white}, {w - 10, h - 10, white}, {w / 2, 5, red}, {5, h / 2, red}, {w / 2, h / 2, red}}},
        {"ger", {{w / 2, 8, black}, {w / 2, h / 2, bandRed}, {w / 2, h - 5, gold}}},
    };
    // Ties the cases to the languages on offer: adding a language makes this fail until its flag
    // has a case here as well.
    ASSERT_EQ(std::size(cases), LanguageChoice::Languages().size());
    for (const auto& flag : cases)
    {
        // Index 0 is the plain picture and index 1 the focused one, the same values that focused
        // takes in the loop below.
        DAL_Pixels pictures[2];
        for (const int focused : {0, 1})
        {
            // For English this gives Localisation/eng/flag.png and then
            // Localisation/eng/flag_h.png.
            const std::string path = std::string("Localisation/") + flag.language + (focused ? "/flag_h.png" : "/flag.png");
            const std::unique_ptr<MemoryStream> png = ReadSetFile(path.c_str());
            ASSERT_NE(png, nullptr) << path;
            ASSERT_TRUE(DecodePNG(static_cast<const std::uint8_t*>(png->GetData()), static_cast<std::size_t>(png->Size()),
                                  pictures[focused]));
            // The size has to be right before any texel is read, because the sample points are
            // worked out from w and h.
            ASSERT_EQ(pictures[focused].Width(), w);
            ASSERT_EQ(pictures[focused].Height(), h);
        }
        for (const auto& [x, y, colour] : flag.texels)
        {
            // Samples the plain picture. Texels are four bytes wide, so x = 10 starts at byte 40
            // of its row; the first three are compared exactly and the alpha is left out.
            const std::uint8_t* texel = pictures[0].Row(y) + x * 4;
            EXPECT_EQ((Rgb{texel[0], texel[1], texel[2]}), colour) << flag.language << " at " << x << ", " << y;
        }
        // The corner texel: the rim's light blue only on the focused one.
        const std::uint8_t* plain = pictures[0].Row(0);
        // The corner is the first texel of row 0. The same colour is demanded of the focused
        // picture and ruled out for the plain one, so swapping the two files would fail both
        // checks.
        const std::uint8_t* focused = pictures[1].Row(0);
        EXPECT_EQ((Rgb{focused[0], focused[1], focused[2]}), (Rgb{190, 240, 255})) << flag.language;
        EXPECT_NE((Rgb{plain[0], plain[1], plain[2]}), (Rgb{190, 240, 255})) << flag.language;
    }
}

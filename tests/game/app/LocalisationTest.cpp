/*
 * Checks how the languages on offer are found, chosen, laid out as buttons and loaded. The tests
 * write order.txt and language folders into a game data folder, then build a Localisation on the
 * fixture's translation table and its chosen index. LoadOrder comes first, because it reads the
 * order, drops entries without a main file and places the buttons; LoadLanguage and
 * ReadLocalisedTextFile then work with the resulting list and the current index. Results are read
 * from the Localisation, the table, the captured stderr and the resource manager's list of unread
 * files.
 */
#include "game/app/Localisation.h"
#include "game/interface/TranslationTable.h"
#include "support/GameDataFolderTest.h"
#include "support/LanFileWriter.h"
#include "support/WideTextOf.h"

#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
    constexpr std::int32_t kLocalisationEnglish = 2;
    constexpr std::int32_t kLocalisationGerman = 6;

    // Passes the text as bytes with its length and copies the names into standard strings, so that
    // a failed comparison prints them readably.
    std::vector<std::string> NamesOf(const std::string& order)
    {
        std::vector<std::string> names;
        for (const String& name :
             Localisation::SplitLanguageNames(reinterpret_cast<const std::uint8_t*>(order.data()), order.size()))
            names.emplace_back(name.CStr());
        return names;
    }

    class LocalisationTest : public GameDataFolderTest
    {
    protected:
        // A language folder with its main file holding one text.
        void AddLanguage(const std::string& name, const std::u16string& quit = u"Quit")
        {
            Put("Localisation/" + name + "/Velmora.lan", LanFileWriter::Write({{"translateQuit", quit}}));
        }

        // The Localisation refers to the fixture's chosen index rather than copying it: tests set
        // chosen after this call and LoadOrder can change it. The fixture must therefore outlive
        // the object.
        Localisation Make(std::int32_t systemLanguage = 0)
        {
            return Localisation(table, GetResourceManager(), systemLanguage, chosen);
        }

        TranslationTable table;
        // The options' language.
        std::int32_t chosen = -1;
    };
}

TEST(LocalisationNames, RunsOfLettersAndDigitsAreTheNames)
{
    // Whatever is not an ASCII letter or digit separates, so "eng-GB" gives two names and the two
    // bytes of a UTF-8 letter split "chn" from "t9". Runs of separators give no empty names, and a
    // repeated name is kept twice.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"eng,ger;pol", {"eng", "ger", "pol"}},
        {"eng-GB", {"eng", "GB"}},
        {"  eng\r\nger\n\neng\n", {"eng", "ger", "eng"}},
        {"chn\xC5\x9B" "t9", {"chn", "t9"}},
        {"", {}},
        {"-- ;", {}},
    };
    for (const auto& [order, names] : cases)
        EXPECT_EQ(NamesOf(order), names) << order;
}

// A listed folder without its main file is not offered, and it is named,
// on stderr and for the player: a player who chose it is told why another
// language shows.
TEST_F(LocalisationTest, OnlyFoldersWithTheirMainFileAreOffered)
{
    // Without ger the offered list is pol 0, fr 1 and eng 2, so indexes count the languages
    // offered, not the entries in the file.
    Put("Localisation/order.txt", "pol, ger\nfr eng\n");
    AddLanguage("pol");
    AddLanguage("eng");
    AddLanguage("fr");
    // A folder without its main file.
    Put("Localisation/ger/Velmora3.lan", LanFileWriter::Write({}));

    Localisation localisation = Make();
    // Both the current index and the options' index are set before loading, to show that LoadOrder
    // leaves them alone while they name an offered language.
    localisation.SetLanguageIndex(2);
    chosen = 2;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(localisation.LoadOrder());
    const std::string gone =
        "Language file [Localisation/ger/Velmora.lan] is missing: its language, ger, is not offered";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), gone + "\n");
    // The same sentence goes to the resource manager for the player. The entry is looked for at
    // the back, as other unread files may have been recorded before it.
    const std::vector<UnreadFile> unread = GetResourceManager().TakeUnreadFiles();
    ASSERT_FALSE(unread.empty());
    EXPECT_STREQ(unread.back().file.CStr(), "Localisation/ger/Velmora.lan");
    EXPECT_TRUE(unread.back().pack.IsEmpty());
    EXPECT_EQ(unread.back().line, gone);
    ASSERT_EQ(localisation.GetCount(), 3);
    EXPECT_STREQ(localisation.GetLanguage(0)->name.CStr(), "pol");
    EXPECT_STREQ(localisation.GetLanguage(1)->folder.CStr(), "Localisation/fr");
    EXPECT_EQ(localisation.IndexOf("ger"), -1);
    // Names are compared with their case, so "ENG" does not find "eng".
    EXPECT_EQ(localisation.IndexOf("ENG"), -1);
    EXPECT_EQ(localisation.IndexOf(""), -1);
    // With three languages 3 is the first index past the end; it and a negative one give null
    // instead of a neighbouring entry.
    EXPECT_EQ(localisation.GetLanguage(3), nullptr);
    EXPECT_EQ(localisation.GetLanguage(-1), nullptr);
    EXPECT_STREQ(localisation.GetFallbackName().CStr(), "eng");
    // The player chooses: the index is the profile's.
    EXPECT_TRUE(localisation.IsChoiceNeeded());
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(localisation.GetLanguageIndex(), 2);
    // This path ends in a slash, ready for a file name, while the folder field of a language has
    // none. Passing true selects the common folder whatever the language.
    EXPECT_STREQ(localisation.GetLanguageFolder(false).CStr(), "Localisation/eng/");
    EXPECT_STREQ(localisation.GetLanguageFolder(true).CStr(), "Localisation/Common/");
    // An index past the end leaves no folder to name, so the path is empty.
    localisation.SetLanguageIndex(3);
    EXPECT_STREQ(localisation.GetLanguageFolder(false).CStr(), "");
}

TEST_F(LocalisationTest, ASingleLanguageIsChosenByTheSystemThenTheFallback)
{
    struct Case
    {
        const char* order;
        std::int32_t systemLanguage;
        const char* fallback;
        const char* chosen;
    };
    // No eng folder is made, so the cases that end in "eng" can only get it from the built-in
    // fallback.
    AddLanguage("ger");
    AddLanguage("pol");
    const Case cases[] = {
        {"ger", kLocalisationGerman, "ger", "ger"},
        {"pol", kLocalisationEnglish, "pol", "pol"},
        {"pol", 0, "pol", "pol"},
        // Nothing listed has its file: the fallback alone, without a file.
        {"rus", kLocalisationGerman, "eng", "eng"},
        {"", 0, "eng", "eng"},
    };
    for (const Case& test : cases)
    {
        Put("Localisation/order.txt", test.order);
        Localisation localisation = Make(test.systemLanguage);
        // Index 5 is out of range for a single language, so LoadOrder must replace it; otherwise
        // GetLanguage(chosen) below would be null.
        chosen = 5;
        localisation.LoadOrder();
        ASSERT_EQ(localisation.GetCount(), 1) << test.order;
        EXPECT_FALSE(localisation.IsChoiceNeeded());
        EXPECT_STREQ(localisation.GetFallbackName().CStr(), test.fallback) << test.order;
        // The options hold the only language, so no choice is asked for.
        ASSERT_NE(localisation.GetLanguage(chosen), nullptr) << test.order;
        EXPECT_STREQ(localisation.GetLanguage(chosen)->name.CStr(), test.chosen);
        // A lone button has its centre at zero.
        EXPECT_EQ(localisation.GetLanguage(0)->x, 0.0f);
    }
}

TEST_F(LocalisationTest, ButtonsLayOutInCentredRows)
{
    struct Case
    {
        std::string order;
        std::vector<std::pair<float, float>> centres;
    };
    // Centres lie 160 apart in a row and rows 140 apart, with each row centred by itself. Seven
    // languages split into four and three: the row of four starts at -1.5 * 160 = -240, the row of
    // three at -160. Five split into three and two.
    const Case cases[] = {
        {"a b", {{-80, 0}, {80, 0}}},
        {"a b c d", {{-80, -70}, {80, -70}, {-80, 70}, {80, 70}}},
        {"a b c d e f g", {{-240, -70}, {-80, -70}, {80, -70}, {240, -70}, {-160, 70}, {0, 70}, {160, 70}}},
        {"a b c d e", {{-160, -70}, {0, -70}, {160, -70}, {-80, 70}, {80, 70}}},
    };
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        AddLanguage(name);
    for (const Case& test : cases)
    {
        Put("Localisation/order.txt", test.order);
        Localisation localisation = Make();
        localisation.LoadOrder();
        ASSERT_EQ(localisation.GetCount(), static_cast<std::int32_t>(test.centres.size())) << test.order;
        for (std::size_t index = 0; index < test.centres.size(); ++index)
        {
            const Localisation::Language& language = *localisation.GetLanguage(static_cast<std::int32_t>(index));
            // Exact comparison works here because these centres are whole numbers that a float
            // holds without rounding.
            EXPECT_EQ(language.x, test.centres[index].first) << test.order << " #" << index;
            EXPECT_EQ(language.y, test.centres[index].second) << test.order << " #" << index;
        }
    }
}

TEST_F(LocalisationTest, MoreLanguagesThanTheTableHoldsTakeFourARow)
{
    std::string order;
    for (int index = 0; index < 18; ++index)
    {
        const std::string name = "l" + std::to_string(index);
        AddLanguage(name);
        // The space after the last name is harmless, since separators do not produce empty names.
        order += name + " ";
    }
    Put("Localisation/order.txt", order);
    Localisation localisation = Make();
    localisation.LoadOrder();
    ASSERT_EQ(localisation.GetCount(), 18);
    // Eighteen languages make four rows of four and a last row of two. Index 17 is the second in
    // that row, so its x is 80, as in a row of two above.
    EXPECT_EQ(localisation.GetLanguage(0)->x, -240.0f);
    EXPECT_EQ(localisation.GetLanguage(17)->x, 80.0f);
    // The fifth row comes to 560 - 344 + 64 = 280. The same sum for the first of two rows gives 0
    // - 134 + 64 = -70, which agrees with the smaller layouts.
    EXPECT_EQ(localisation.GetLanguage(17)->y, 4 * 140 - (5 * 140 - 12) / 2.0f + 64);
}

TEST_F(LocalisationTest, LanguagesLoadTheirNumberedFilesAndFallBackForTheirMainFile)
{
    Put("Localisation/order.txt", "eng pol");
    AddLanguage("eng", u"Quit");
    AddLanguage("pol", u"Wyjdź");
    Put("Localisation/pol/Velmora2.lan", LanFileWriter::Write({{"translateTwo", u"two"}}));
    Put("Localisation/pol/Velmora3.lan", LanFileWriter::Write({{"translateThree", u"three"}, {"translateLast", u"3"}}));
    // Files 3 and 100 are the ends of what is loaded, and the gap between them does not stop the
    // search. Files 2 and 101 lie just outside.
    Put("Localisation/pol/Velmora100.lan", LanFileWriter::Write({{"translateLast", u"100"}}));
    Put("Localisation/pol/Velmora101.lan", LanFileWriter::Write({{"translateLast", u"101"}}));

    Localisation localisation = Make();
    localisation.LoadOrder();
    localisation.SetLanguageIndex(1);
    EXPECT_TRUE(localisation.LoadLanguage());
    EXPECT_EQ(WideTextOf(table.Translate("translateQuit")), u"Wyjdź");
    EXPECT_EQ(WideTextOf(table.Translate("translateThree")), u"three");
    // The key is in files 3, 100 and 101. The higher number replaces the lower, so "100" shows
    // both that the order is ascending and that 101 did not follow.
    EXPECT_EQ(WideTextOf(table.Translate("translateLast")), u"100");
    EXPECT_FALSE(table.HasKey("translateTwo"));

    // A damaged main file: English stands in, the numbered files still load.
    Put("Localisation/pol/Velmora.lan", "LAN?");
    Put("Localisation/pol/Velmora3.lan", LanFileWriter::Write({{"translateThree", u"trzy"}}));
    // False reports that the language's own main file was not read, even though the fallback
    // filled the table.
    EXPECT_FALSE(localisation.LoadLanguage());
    EXPECT_EQ(WideTextOf(table.Translate("translateQuit")), u"Quit");
    EXPECT_EQ(WideTextOf(table.Translate("translateThree")), u"trzy");

    // Both main files gone with the game's folder: the log says so.
    for (const char* gone : {"Localisation/pol/Velmora.lan", "Localisation/eng/Velmora.lan"})
        std::filesystem::remove(folder.PathOf(gone));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(localisation.LoadLanguage());
    // The comparison is exact, so the log names only the chosen language's file and adds no line
    // for the fallback's, which is gone too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Language file [Localisation/pol/Velmora.lan] is missing\n");
}

TEST_F(LocalisationTest, TextFilesReadWholeUnlessTheyAreWideText)
{
    Put("Localisation/order.txt", "eng");
    AddLanguage("eng");
    Localisation localisation = Make();
    localisation.LoadOrder();

    // Texts with zero bytes need an explicit length, or the string would stop at the first zero.
    // The UTF-8 mark is dropped; the UTF-16 and UTF-32 marks of both byte orders give an empty
    // result. Since CStr is compared, a text counts up to its first zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"Velmora\nteam\n", "Velmora\nteam\n"},
        {"\xEF\xBB\xBFZespół", "Zespół"},
        {std::string("before\0after", 12), "before"},
        {std::string("\xFF\xFEV\0e\0", 6), ""},
        {std::string("\xFE\xFF\0V\0e", 6), ""},
        {std::string("\xFF\xFE\0\0V\0\0\0", 8), ""},
        {std::string("\0\0\xFE\xFF\0\0\0V", 8), ""},
        {"", ""},
    };
    for (const auto& [bytes, text] : cases)
    {
        Put("Localisation/Common/credits.txt", bytes);
        EXPECT_EQ(std::string(ReadLocalisedTextFile("credits.txt", true, localisation, GetResourceManager()).CStr()),
                  text);
    }
    // No language index is set here: with eng as the only entry, LoadOrder has already made it the
    // current language.
    Put("Localisation/eng/notes.txt", "English notes");
    EXPECT_STREQ(ReadLocalisedTextFile("notes.txt", false, localisation, GetResourceManager()).CStr(), "English notes");
    // A file that does not exist gives the same empty text as an empty one, so a caller cannot
    // tell them apart.
    EXPECT_STREQ(ReadLocalisedTextFile("missing.txt", true, localisation, GetResourceManager()).CStr(), "");
}

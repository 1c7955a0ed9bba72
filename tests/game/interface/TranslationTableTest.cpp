/*
 * Checks how language files are loaded into a TranslationTable and how captions are looked up by
 * key. The fixture writes given bytes to a file and passes its name to LoadLan; Translate, HasKey
 * and GetCount then show what came through. Files loaded one after another add to the same table,
 * a refused file leaves the table as it was, and for a key the table lacks Translate gives the
 * key's own text. Refusals are also checked by the exact line they write to stderr.
 */
#include "game/interface/TranslationTable.h"
#include "support/GameDataFolderTest.h"
#include "support/LanFileWriter.h"
#include "support/OneEntryPack.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using LanRecords = std::vector<LanFileWriter::Record>;

    class TranslationTableTest : public GameDataFolderTest
    {
    protected:
        bool Load(const std::string& name, const std::vector<std::uint8_t>& bytes)
        {
            Put(name, bytes);
            return table.LoadLan(String(name.c_str()));
        }

        TranslationTable table;
    };
}

TEST_F(TranslationTableTest, LaterFilesOverrideTheirKeysAndKeepTheOthers)
{
    // A line-break tag in a text becomes one space, at its ends too, so three tags around the
    // letter a give two spaces, the letter and one more space.
    ASSERT_TRUE(Load("first.lan", LanFileWriter::Write({
                                      {"translateNew", u"New<br>game"},
                                      {"translateQuit", u"Quit"},
                                      {"translateBreaks", u"<br><br>a<br>"},
                                      {"translateEmpty", u""},
                                      // Key length 0: the previous key again.
                                      {"translateTwice", u"one"},
                                      {"", u"two"},
                                  })));
    ASSERT_TRUE(Load("second.lan", LanFileWriter::Write({{"translateQuit", u"Zakończ"}})));

    EXPECT_EQ(WideTextOf(table.Translate("translateNew")), u"New game");
    EXPECT_EQ(WideTextOf(table.Translate("translateBreaks")), u"  a ");
    EXPECT_EQ(WideTextOf(table.Translate("translateQuit")), u"Zakończ");
    EXPECT_EQ(WideTextOf(table.Translate("translateTwice")), u"two");
    // An empty text is a text: the key does not stand in for it.
    EXPECT_TRUE(table.HasKey("translateEmpty"));
    EXPECT_EQ(WideTextOf(table.Translate("translateEmpty")), u"");
    // Neither the key overridden by the second file nor the repeated one adds an entry.
    EXPECT_EQ(table.GetCount(), 5u);

    EXPECT_FALSE(table.HasKey("translateMissing"));
    EXPECT_EQ(WideTextOf(table.Translate("translateMissing")), u"translateMissing");
    // Asked again because Translate must not have added the missing key while giving it back.
    EXPECT_FALSE(table.HasKey("translateMissing"));
}

TEST_F(TranslationTableTest, DamagedFilesAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(Load("good.lan", LanFileWriter::Write({{"translateKept", u"kept"}})));

    // The files built on this record begin with a whole translateKept of "lost". Were records
    // stored as they are read, "kept" would be gone before the damage is met, so a file has to
    // take effect as a whole or not at all.
    std::vector<std::uint8_t> badMagic = LanFileWriter::Write({{"translateKept", u"lost"}});
    // The fourth byte counts as well, though the message names only the three letters.
    badMagic[3] = ' ';
    std::vector<std::uint8_t> cutText = LanFileWriter::Write({{"translateKept", u"lost"}, {"translateNew", u"abc"}});
    cutText.pop_back();
    std::vector<std::uint8_t> hugeKeyLength = LanFileWriter::Write({{"translateKept", u"lost"}, {"k", u"x"}});
    // The second record's key length: far beyond the bytes left.
    const std::size_t secondKey = 12 + 4 + 13 + 4 + 8;
    // Only 7 bytes follow this length field, and 0xFF in any of its bytes makes it at least 255.
    hugeKeyLength[secondKey + 3] = 0xFF;
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Why the file is refused, after "Language file [bad.lan] refused: ".
        std::string why;
    } cases[] = {
        {"magic", badMagic, "it does not begin with \"LAN\""},
        {"short", {'L', 'A', 'N', 0, 1, 0, 0}, "it ends inside its header"},
        {"count", LanFileWriter::Write({{"translateKept", u"lost"}}, 2), "record 2 of 2 is cut off at byte 41"},
        {"huge count", LanFileWriter::Write({{"translateKept", u"lost"}}, 0xFFFFFFFFu),
         "it announces 4294967295 records, more than its 41 bytes hold"},
        {"cut text", cutText, "record 2 of 2 is cut off at byte 66"},
        {"key length", hugeKeyLength, "record 2 of 2 is cut off at byte 52"},
        {"long text",
         LanFileWriter::Write({{"translateKept", u"lost"},
                               {"translateLong", std::u16string(TranslationTable::kMaxTextUnits + 1, u'a')}}),
         "record 2 has a text of 10241 units, more than 10240"},
        {"empty", {}, "it is empty or cannot be read"},
    };
    // The byte named for a cut record is the end of the file: 41 with one record, 67 - 1 = 66 for
    // the shortened text, 41 + 11 = 52 for the huge key length.
    for (const auto& test : cases)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Load("bad.lan", test.bytes)) << test.name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Language file [bad.lan] refused: " + test.why + "\n")
            << test.name;
        EXPECT_EQ(WideTextOf(table.Translate("translateKept")), u"kept") << test.name;
        EXPECT_EQ(table.GetCount(), 1u) << test.name;
    }
    ::testing::internal::CaptureStderr();
    // A missing file fails too, but without a line, unlike the empty one above.
    EXPECT_FALSE(table.LoadLan(String("missing.lan")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A text of exactly the limit, 10240 units, is still accepted.
    EXPECT_TRUE(Load("longest.lan", LanFileWriter::Write({{"translateLong", std::u16string(TranslationTable::kMaxTextUnits, u'a')}})));
    EXPECT_EQ(table.Translate("translateLong").Length(), TranslationTable::kMaxTextUnits);
}

// A mod's copy of a language file that is refused gives way to the game's
// own file, and the line names the pack: the captions never fall back to
// their keys for a mod's damaged file while the game has its own.
TEST_F(TranslationTableTest, AModsRefusedCopyGivesWayToTheGamesOwnFile)
{
    const std::vector<std::uint8_t> own = LanFileWriter::Write({{"translateQuit", u"Quit"}});
    const std::vector<std::uint8_t> modded =
        LanFileWriter::Write({{"translateQuit", u"Leave"}, {"translateNew", u"x"}});
    // One byte short: 12 + 31 + 22 - 1 = 64, so the record with "Leave" is whole and only the
    // second is cut. "Quit" in the second case therefore shows that nothing of the cut copy is
    // used.
    const std::string cut(modded.begin(), modded.begin() + static_cast<std::ptrdiff_t>(modded.size() - 1));
    const std::string refused = "Language file [Localisation/eng/Velmora.lan] of pack [root://mod.mod] refused: "
                                "record 2 of 2 is cut off at byte " +
                                std::to_string(cut.size()) + "; ";
    const struct
    {
        const char* what;
        bool ownThere;
        std::string packed;
        bool loaded;
        std::u16string quit;
        std::string said;
    } cases[] = {
        {"a whole copy", true, std::string(modded.begin(), modded.end()), true, u"Leave", ""},
        {"a cut copy", true, cut, true, u"Quit", refused + "the game's own file is read in its place\n"},
        {"a cut copy alone", false, cut, false, u"translateQuit", refused + "the game has no file of its own for it\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TranslationTable fresh;
        // Removes the game's file that an earlier case put there, or the case without one would
        // find it.
        std::filesystem::remove_all(folder.PathOf("Localisation"));
        if (c.ownThere)
            Put("Localisation/eng/Velmora.lan", own);
        ResourceManager& files = GetResourceManager();
        // An ASSERT that fails inside the helper leaves only the helper; the wrapper ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(
            RegisterOneEntryPack(files, folder.PathOf(""), "Localisation/eng/Velmora.lan", c.packed));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(fresh.LoadLan(String("Localisation/eng/Velmora.lan")), c.loaded);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        // The next case registers its own copy of the pack, so this one has to go first.
        files.UnregisterPack(String("root://mod.mod"));
        EXPECT_EQ(WideTextOf(fresh.Translate("translateQuit")), c.quit);
    }
}

TEST_F(TranslationTableTest, KeysEndAtTheirFirstZeroByteOrAfter255Bytes)
{
    const std::string longKey(300, 'k');
    ASSERT_TRUE(Load("keys.lan", LanFileWriter::Write({
                                     {longKey, u"long"},
                                     {std::string("translateZero\0tail", 18), u"zero"},
                                 })));
    // The key is stored under its first 255 bytes. A lookup is not cut the same way, so asking
    // with all 300 finds nothing.
    EXPECT_TRUE(table.HasKey(longKey.substr(0, 255).c_str()));
    EXPECT_FALSE(table.HasKey(longKey.c_str()));
    // The key was built with its length, 13 letters, the zero and 4 more letters = 18 bytes;
    // without that length the string would already have ended at the zero.
    EXPECT_EQ(WideTextOf(table.Translate("translateZero")), u"zero");

    // The fallback has no length limit; bytes above 127 widen as they are.
    const std::string unknown = std::string(2000, 'x') + "\xE9";
    const WString& fallback = table.Translate(unknown.c_str());
    ASSERT_EQ(fallback.Length(), 2001u);
    EXPECT_EQ(fallback[1999], u'x');
    // 0xE9 is -23 as a signed char, and widening keeps the sign, which gives 0xFFE9.
    EXPECT_EQ(fallback[2000], static_cast<char16_t>(0xFFE9));
}

TEST_F(TranslationTableTest, EntryMakesAnEmptyTextItsOwnerFills)
{
    // Unlike Translate, Entry adds the key and gives a reference into the table, so what is
    // assigned through it is what Translate returns afterwards.
    WString& entry = table.Entry("translateDialog");
    EXPECT_TRUE(entry.IsEmpty());
    entry.Assign(u"Hello", 5);
    EXPECT_TRUE(table.HasKey("translateDialog"));
    EXPECT_EQ(WideTextOf(table.Translate("translateDialog")), u"Hello");
}

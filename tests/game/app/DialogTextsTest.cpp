/*
 * Tests how dialog texts and subtitle times are loaded from binary files, and how the line to show
 * is picked for a given time. Each loading test writes small files into a sandbox folder, calls
 * Load and inspects the dialogs, the list of errors and the error file in the save folder. Damaged
 * files are made by altering or cutting the bytes of well-formed ones.
 */
#include "game/app/DialogPlayer.h"
#include "game/app/DialogTextFile.h"
#include "game/interface/TranslationTable.h"

#include "support/DialogFileWriter.h"
#include "support/LanFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include "core/HostNames.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using DialogFileWriter::Dialog;
    using DialogFileWriter::Timing;

    class DialogTextsTest : public SaveFolderSandbox
    {
    protected:
        void PutRoot(const std::string& name, const std::vector<std::uint8_t>& bytes) const
        {
            WriteFile(RootPath(name), std::string(bytes.begin(), bytes.end()));
        }
        void PutDialogs(const std::vector<Dialog>& dialogs) const
        {
            PutRoot("Localisation/Velmora.dat", DialogFileWriter::WriteDialogs(dialogs));
        }
        // A test may call this repeatedly: each load replaces the dialogs and errors of the one
        // before, even when it fails.
        bool Load() { return player.LoadTexts(GetResourceManager(), table); }
        static std::string ErrorFileName()
        {
            const std::string path = DialogPlayer::ErrorFilePath(GetComputerName()).CStr();
            return path.substr(std::string("save://").size());
        }
        static std::string Text(const String& text) { return text.CStr(); }

        TranslationTable table;
        DialogPlayer player;
    };

    // Speakers count from 1 and keys from translateLine0. The table holds none of these keys, so
    // the texts come out empty.
    std::vector<DialogFileWriter::Line> DialogTextsLines(std::size_t count)
    {
        std::vector<DialogFileWriter::Line> lines;
        for (std::size_t index = 0; index < count; ++index)
            lines.push_back({static_cast<std::int32_t>(index + 1), "translateLine" + std::to_string(index), "", 0});
        return lines;
    }
}

TEST_F(DialogTextsTest, TimingFileWithFewerLinesAddsOneErrorLineInTheUserDataFolder)
{
    // D_1 has four lines against three timings and is reported, while D_2 has two of each. One bad
    // pair must not keep the other dialog from getting its times.
    PutDialogs({{"D_1", DialogTextsLines(4)}, {"D_2", DialogTextsLines(2)}});
    PutRoot("Videos/Subtitles/D_1.rpf", DialogFileWriter::WriteTimings({{0, 100, "a"}, {100, 200, "b"}, {200, 300, ""}}));
    PutRoot("Videos/Subtitles/D_2.rpf", DialogFileWriter::WriteTimings({{1000, 2500, "x"}, {2500, 4000, "y"}}));

    ASSERT_TRUE(Load());
    ASSERT_EQ(player.GetErrors().size(), 1u);
    EXPECT_EQ(Text(player.GetErrors()[0]),
              "[ERROR: Dialog lines count != subtitle lines count]: Videos/Subtitles/D_1.rpf");
    EXPECT_EQ(ReadFile(SavePath(ErrorFileName())), Text(player.GetErrors()[0]) + "\n");
    EXPECT_FALSE(std::filesystem::exists(RootPath(ErrorFileName())));

    // The mismatched dialog keeps its zero times; the other takes its own.
    ASSERT_EQ(player.FindLines("D_1")->size(), 4u);
    for (const DialogLine& line : *player.FindLines("D_1"))
        EXPECT_EQ(line.end, 0.0);
    const DialogLines& timed = *player.FindLines("D_2");
    EXPECT_EQ(timed[0].start, 1000.0);
    EXPECT_EQ(timed[0].end, 2500.0);
    EXPECT_EQ(timed[1].start, 2500.0);
    EXPECT_EQ(timed[1].end, 4000.0);
}

TEST_F(DialogTextsTest, NoErrorFileWithoutErrorsAndNoDialogsWithoutAGoodFile)
{
    EXPECT_FALSE(Load());
    EXPECT_EQ(player.GetDialogCount(), 0u);

    PutDialogs({{"D_1", DialogTextsLines(1)}});
    ASSERT_TRUE(Load());
    EXPECT_TRUE(player.GetErrors().empty());
    EXPECT_FALSE(std::filesystem::exists(SavePath(ErrorFileName())));

    std::vector<std::uint8_t> wrongMagic = DialogFileWriter::WriteDialogs({{"D_1", DialogTextsLines(1)}});
    wrongMagic[2] = 'X';
    PutRoot("Localisation/Velmora.dat", wrongMagic);
    EXPECT_FALSE(Load());
    // The failed load has also dropped the D_1 read by the good load before it.
    EXPECT_EQ(player.FindLines("D_1"), nullptr);
}

TEST_F(DialogTextsTest, VoiceNumberIsTheNumberAfterTheLastUnderscore)
{
    // Everything after the last underscore must be one signed 32-bit number. "a_b_7" gives 7
    // because the earlier underscore does not count, and "rec_12x" gives -1 because a single stray
    // character spoils it.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"rec_0412", 412}, {"rec", -1}, {"pilot_-3", -3}, {"", -1}, {"a_b_7", 7},
        // Nothing or no number after the "_", or one beyond 32 bits.
        {"rec_", -1}, {"rec_-", -1}, {"rec_12x", -1}, {"rec_2147483647", 2147483647}, {"rec_2147483648", -1},
    };
    for (const auto& [name, voice] : cases)
        EXPECT_EQ(DialogTextFile::VoiceNumber(String(name)), voice) << name;

    PutDialogs({{"D_3", {{5, "translateA", "rec_0412", 2}, {6, "translateB", "", 0}, {7, "translateC", "pilot_-3", 0}}}});
    ASSERT_TRUE(Load());
    const DialogLines& lines = *player.FindLines("D_3");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].voice, 412);
    EXPECT_EQ(lines[1].voice, -1);
    EXPECT_EQ(lines[2].voice, -3);
    EXPECT_EQ(lines[2].speaker, 7);
}

TEST_F(DialogTextsTest, RepeatedNameKeepsTheLaterDialogAndAnEmptyNameRepeatsThePrevious)
{
    // Four records leave two dialogs. A later record replaces the lines instead of adding to them,
    // otherwise D_7 would end with 1 + 3 + 4 = 8.
    PutDialogs({{"D_7", DialogTextsLines(1)}, {"D_8", DialogTextsLines(2)}, {"D_7", DialogTextsLines(3)},
                {"", DialogTextsLines(4)}});
    ASSERT_TRUE(Load());
    EXPECT_EQ(player.GetDialogCount(), 2u);
    EXPECT_EQ(player.FindLines("D_8")->size(), 2u);
    // The unnamed fourth record is a D_7 again.
    EXPECT_EQ(player.FindLines("D_7")->size(), 4u);
    EXPECT_EQ(player.FindLines("D_9"), nullptr);
}

TEST_F(DialogTextsTest, UntranslatedKeyGivesAnEmptyTextThatTranslateThenAnswers)
{
    const std::vector<std::uint8_t> lan = LanFileWriter::Write({{"translateKnown", u"Incoming transmission"}});
    ASSERT_TRUE(table.ReadLan(lan.data(), lan.size()));
    PutDialogs({{"D_1", {{1, "translateKnown", "", 0}, {1, "translateUnknown", "", 0}, {1, "", "", 0}}}});
    ASSERT_TRUE(Load());
    const DialogLines& lines = *player.FindLines("D_1");
    EXPECT_EQ(WideTextOf(lines[0].text), u"Incoming transmission");
    EXPECT_EQ(WideTextOf(lines[1].text), u"");
    EXPECT_EQ(WideTextOf(lines[2].text), u"");
    EXPECT_TRUE(table.HasKey("translateUnknown"));
    EXPECT_EQ(WideTextOf(table.Translate("translateUnknown")), u"");
    // Looking up the unknown key has added it with an empty text, which makes two entries with the
    // known one. The empty key of the third line adds none.
    EXPECT_EQ(table.GetCount(), 2u);
}

TEST_F(DialogTextsTest, CutOrOverlongFilesStopCleanlyKeepingWhatWasWhole)
{
    // This key has 9 + 300 = 309 characters, so it matches the table's entry only once it is cut
    // to 255.
    const std::string longKey = "translate" + std::string(300, 'k');
    const std::vector<std::uint8_t> lan = LanFileWriter::Write({{longKey.substr(0, 255), u"cut key"}});
    ASSERT_TRUE(table.ReadLan(lan.data(), lan.size()));
    std::vector<std::uint8_t> bytes =
        DialogFileWriter::WriteDialogs({{"D_1", {{1, longKey, "", 0}}}, {"D_2", DialogTextsLines(2)}});
    // The missing 10 bytes belong to D_2. It is dropped as a whole rather than kept with the lines
    // that were still complete.
    bytes.resize(bytes.size() - 10);
    PutRoot("Localisation/Velmora.dat", bytes);
    PutRoot("Videos/Subtitles/D_1.rpf", DialogFileWriter::WriteTimings({{5, 6, std::string(400, 't')}}));

    ASSERT_TRUE(Load());
    ASSERT_NE(player.FindLines("D_1"), nullptr);
    // Keys keep their first 255 bytes; a timing text of any length is skipped.
    EXPECT_EQ(WideTextOf((*player.FindLines("D_1"))[0].text), u"cut key");
    EXPECT_EQ((*player.FindLines("D_1"))[0].end, 6.0);
    EXPECT_EQ(player.FindLines("D_2"), nullptr);
    ASSERT_EQ(player.GetErrors().size(), 1u);
    EXPECT_EQ(Text(player.GetErrors()[0]), "[ERROR: Dialog file ends before its last dialog]: Localisation/Velmora.dat");

    // Counts far beyond the bytes left, and a cut timing file.
    std::vector<std::uint8_t> lying = DialogFileWriter::WriteDialogs({{"D_1", DialogTextsLines(1)}});
    // Bytes 8 to 11 hold the dialog count. Four bytes of name length and the three of "D_1"
    // follow, which puts the line count at 12 + 4 + 3 = 19. Too high a dialog count keeps the
    // dialogs that are whole; too high a line count loses its dialog, yet Load still succeeds.
    lying[8] = lying[9] = lying[10] = lying[11] = 0xFF;
    PutRoot("Localisation/Velmora.dat", lying);
    ASSERT_TRUE(Load());
    EXPECT_EQ(player.GetDialogCount(), 1u);
    lying = DialogFileWriter::WriteDialogs({{"D_1", DialogTextsLines(1)}});
    // The line count of D_1, after the name's length and bytes.
    lying[19] = lying[20] = lying[21] = lying[22] = 0xFF;
    PutRoot("Localisation/Velmora.dat", lying);
    ASSERT_TRUE(Load());
    EXPECT_EQ(player.GetDialogCount(), 0u);

    PutDialogs({{"D_1", DialogTextsLines(2)}});
    std::vector<std::uint8_t> cutTimings = DialogFileWriter::WriteTimings({{1, 2, "a"}, {3, 4, "b"}});
    // One byte less spoils the second timing only, but the first line keeps its zero end too:
    // times are taken for the whole dialog or not at all.
    cutTimings.pop_back();
    PutRoot("Videos/Subtitles/D_1.rpf", cutTimings);
    ASSERT_TRUE(Load());
    EXPECT_EQ((*player.FindLines("D_1"))[0].end, 0.0);
    ASSERT_EQ(player.GetErrors().size(), 1u);
    EXPECT_EQ(Text(player.GetErrors()[0]), "[ERROR: Subtitle file ends before its last line]: Videos/Subtitles/D_1.rpf");
}

TEST(DialogErrorFileTest, HostNameKeepsOnlyPlainFileNameCharacters)
{
    EXPECT_EQ(std::string(DialogPlayer::ErrorFilePath(String("PC-1.local")).CStr()), "save://errors_PC-1.local.txt");
    // Slashes, the backslash and the space are dropped while dots, hyphens and underscores stay,
    // so any host name yields a single file name.
    EXPECT_EQ(std::string(DialogPlayer::ErrorFilePath(String("../ho st/\\x_y")).CStr()), "save://errors_..hostx_y.txt");
    EXPECT_EQ(std::string(DialogPlayer::ErrorFilePath(String()).CStr()), "save://errors_.txt");
}

TEST(DialogShownLineTest, LineShowsFromItsStartUntilItsEndAndTheLaterOfTwoWins)
{
    // The third line keeps start and end at 0.0. As a line's end is no longer part of it, such a
    // line never shows, not even at time 0.0.
    DialogLines lines(3);
    lines[0].start = 1000.0;
    lines[0].end = 2500.0;
    lines[1].start = 2000.0;
    lines[1].end = 3000.0;
    // Never timed.
    const std::pair<double, const DialogLine*> cases[] = {
        {999.0, nullptr}, {1000.0, &lines[0]}, {1999.0, &lines[0]}, {2000.0, &lines[1]},
        {2500.0, &lines[1]}, {3000.0, nullptr}, {0.0, nullptr},
    };
    for (const auto& [time, shown] : cases)
        EXPECT_EQ(FindShownLine(lines, time), shown) << time;
    lines.pop_back();
    lines[1].end = 2400.0;
    EXPECT_EQ(FindShownLine(lines, 2450.0), &lines[0]);
    EXPECT_EQ(FindShownLine(lines, 2500.0), nullptr);
}

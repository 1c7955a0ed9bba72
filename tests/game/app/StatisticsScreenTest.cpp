/*
 * Checks the text that StatisticsScreen::DrawStatistics puts into the fields of a screen. The
 * fixture loads the labels into the shared translation table once, adds text fields with the IDs 1
 * and 2 as a test needs them, and supplies ship names through a callback. Each test fills a
 * PlayerStatistics, draws it and compares the field's lines, which StatisticsLinesOf has reduced
 * to plain text. Field 1 takes the general figures, and field 2 the kills when it exists.
 */
#include "support/LanFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/StatisticsScreen.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The left parts of the lines, each cut at its markup gap.
std::vector<std::u16string> StatisticsLinesOf(const WString& text)
{
    // A line with a gap becomes what stands before its first U+E001 and what stands after its last
    // one, joined by a bar, so the markup between them does not matter to the tests. A line
    // without the character is kept as it is.
    std::vector<std::u16string> lines;
    std::u16string rest = WideTextOf(text);
    for (;;)
    {
        const std::size_t end = rest.find(u'\n');
        const std::u16string line = rest.substr(0, end);
        const std::size_t gap = line.find(u'\uE001');
        lines.push_back(gap == std::u16string::npos ? line : line.substr(0, gap) + u"|" +
                                                                   line.substr(line.rfind(u'\uE001') + 1));
        // The test comes after the push, so the last line, which no line break ends, is kept too;
        // an empty text gives one empty line.
        if (end == std::u16string::npos)
            return lines;
        rest = rest.substr(end + 1);
    }
}

class StatisticsScreenTest : public ::testing::Test
{
protected:
    // The table is shared by the whole program, so one load serves all tests of the suite.
    static void SetUpTestSuite()
    {
        const std::vector<std::uint8_t> lan =
            LanFileWriter::Write({{"translateStatisticsLabelPlayerships", u"Ships"},
                                  {"translateStatisticsLabelCurrentPlayership", u"Flying"},
                                  {"translateStatisticsLabelPlayershipsNone", u"No ships"},
                                  {"translateStatisticsLabelCash", u"Cash"},
                                  {"translateStatisticsLabelPlayerPoints", u"Points"},
                                  {"translateStatisticsLabelTimePlaying", u"Played"},
                                  {"translateStatisticsLabelKills", u"Kills"},
                                  {"translateStatisticsLabelMoreKills", u"More"},
                                  {"translateStatisticsLabelKillsNone", u"No kills"}});
        ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    }

    // The screen takes ownership of the field. The reference stays good after the move, because
    // moving the pointer leaves the field itself where it is. The field gets no font, so it counts
    // as one line high, whatever h says.
    InterfaceTextField& AddField(std::int32_t id)
    {
        auto field = std::make_unique<InterfaceTextField>();
        field->ID = id;
        field->w = 0.5f;
        field->h = 0.4f;
        InterfaceTextField& added = *field;
        screen.AddTextField(std::move(field));
        return added;
    }

    InterfaceScreen screen;
    // Statistics index 4 has no ship record.
    StatisticsScreen statistics{[](std::int32_t statsIndex, WString& name) {
        if (statsIndex == 4)
            return false;
        name = WString(statsIndex == 1 ? u"Fighter" : u"Bomber");
        return true;
    }};
};
} // namespace

TEST_F(StatisticsScreenTest, ListsShipsCashPointsAndKillsInTheirFields)
{
    InterfaceTextField& main = AddField(1);
    InterfaceTextField& kills = AddField(2);
    PlayerStatistics player;
    player.dockedShips = {{WString(u"Hawk"), WString(u"Carrier")}, {WString(u"Carrier"), WString(u"Carrier")}};
    // The flown ship gets its own line ahead of the docked ones because this flag is set; after
    // the reset below that line is gone.
    player.flyingOtherShip = true;
    player.flownShip = WString(u"Wasp");
    player.cash = 1234567;
    player.points = 4200;
    player.playTime = "01:02:05";
    // The first number is the statistics index that the callback turns into a name, the second the
    // kills: 1 and 1003 give "Fighter|1 003".
    player.kills = {{1, 1003}};
    statistics.DrawStatistics(screen, player);

    EXPECT_EQ(StatisticsLinesOf(main.text),
              (std::vector<std::u16string>{u"Ships", u"Flying|Wasp", u"Hawk|Carrier", u"Carrier|Carrier",
                                           u"Cash|$1 234 567", u"Points|4 200", u"Played|01:02:05"}));
    // A field of one line keeps its label; the entry still gets its line.
    EXPECT_EQ(StatisticsLinesOf(kills.text), (std::vector<std::u16string>{u"Kills", u"Fighter|1 003"}));

    // Drawing again into the same fields must replace their text, so none of the lines of the
    // first player may remain.
    player = PlayerStatistics();
    player.cash = 999;
    statistics.DrawStatistics(screen, player);
    EXPECT_EQ(StatisticsLinesOf(main.text),
              (std::vector<std::u16string>{u"Ships", u"No ships", u"Cash|$999", u"Points|0", u"Played|00:00:00"}));
    EXPECT_EQ(StatisticsLinesOf(kills.text), (std::vector<std::u16string>{u"Kills", u"No kills"}));
}

TEST_F(StatisticsScreenTest, WithoutAKillsFieldTheKillsFollowInTheFirstWithinItsRoom)
{
    InterfaceTextField& main = AddField(1);
    PlayerStatistics player;
    player.cash = 1000;
    // More kills than lines: only the "more" line is left room for.
    player.kills = {{4, 1}, {1, 2}, {2, 7}};
    statistics.DrawStatistics(screen, player);
    EXPECT_EQ(StatisticsLinesOf(main.text),
              (std::vector<std::u16string>{u"Ships", u"No ships", u"Cash|$1 000", u"Points|0", u"Played|00:00:00", u" ",
                                           u"Kills", u"More"}));

    // One entry fits; one without a ship record takes its line unseen.
    player.kills = {{4, 1}};
    statistics.DrawStatistics(screen, player);
    EXPECT_EQ(StatisticsLinesOf(main.text).back(), u"Kills");
    // The same single line now goes to an index that has a name, so the entry shows.
    player.kills = {{2, 1}};
    statistics.DrawStatistics(screen, player);
    EXPECT_EQ(StatisticsLinesOf(main.text).back(), u"Bomber|1");
}

TEST_F(StatisticsScreenTest, NothingWithoutTheFirstField)
{
    // Field 2 alone is not enough: without field 1 the drawing leaves the kills field empty as
    // well.
    InterfaceTextField& kills = AddField(2);
    statistics.DrawStatistics(screen, PlayerStatistics());
    EXPECT_TRUE(kills.text.IsEmpty());
}

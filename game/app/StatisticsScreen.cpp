/*
 * Turns gathered player figures into the texts of the statistics screen. The main lines and the
 * kill lines are collected apart, and the kills are sorted by count and cut to the room left. With
 * a kills field each block goes to its own field; without one the kills follow the main lines, so
 * the main block has to be complete before the room for kills is worked out. DrawNoGame fills the
 * same fields when there are no figures to show.
 */
#include "game/app/StatisticsScreen.h"

#include "game/app/MarkupLine.h"
#include "game/app/MoneyText.h"
#include "game/app/TextFieldLines.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"
#include "game/world/FigureText.h"

#include "core/String.h"

#include <algorithm>

namespace
{
// Lines joined by "\n", the first without one.
class StatisticsLines
{
public:
    void Add(const WString& line)
    {
        if (count_ > 0)
            text_.Append(u"\n", 1);
        text_.Append(line.CStr(), line.Length());
        ++count_;
    }
    bool IsEmpty() const { return count_ == 0; }
    std::int32_t GetCount() const { return count_; }
    const WString& GetText() const { return text_; }

private:
    WString text_;
    std::int32_t count_ = 0;
};

bool StatisticsKnows(const char* key)
{
    return GetTranslationTable().HasKey(key);
}
} // namespace

void StatisticsScreen::DrawStatistics(InterfaceScreen& screen, const PlayerStatistics& statistics) const
{
    InterfaceTextField* mainField = screen.FindTextField(kMainField);
    if (!mainField)
        return;
    InterfaceTextField* killsField = screen.FindTextField(kKillsField);
    // The field that will hold the kills sets their font, width and line count, so the main field
    // stands in when there is no kills field.
    const InterfaceTextField& target = killsField ? *killsField : *mainField;
    const auto line = [](const InterfaceTextField& field, const WString& left, const WString& right) {
        return MarkupLine(field.font, field.w, left, right);
    };

    StatisticsLines main;
    if (StatisticsKnows("translateStatisticsLabelPlayerships"))
        main.Add(Translate("translateStatisticsLabelPlayerships"));
    bool shipListed = false;
    if (statistics.flyingOtherShip && StatisticsKnows("translateStatisticsLabelCurrentPlayership"))
    {
        main.Add(line(*mainField, Translate("translateStatisticsLabelCurrentPlayership"), statistics.flownShip));
        shipListed = true;
    }
    // These lines hold only names and need no label, so they are added whatever the language
    // knows.
    for (const PlayerStatistics::DockedShip& ship : statistics.dockedShips)
    {
        main.Add(line(*mainField, ship.name, ship.owner));
        shipListed = true;
    }
    // The "none" line belongs under the heading, so it is left out when the heading was not added.
    if (!shipListed && !main.IsEmpty() && StatisticsKnows("translateStatisticsLabelPlayershipsNone"))
        main.Add(Translate("translateStatisticsLabelPlayershipsNone"));
    if (StatisticsKnows("translateStatisticsLabelCash"))
    {
        const String cash = MoneyText::Format(statistics.cash);
        main.Add(line(*mainField, Translate("translateStatisticsLabelCash"), WString::FromAscii(cash)));
    }
    if (StatisticsKnows("translateStatisticsLabelPlayerPoints"))
    {
        const WString points = FigureText::WideWhole(statistics.points);
        main.Add(line(*mainField, Translate("translateStatisticsLabelPlayerPoints"), points));
    }
    if (StatisticsKnows("translateStatisticsLabelTimePlaying"))
    {
        const WString played = WString::FromAscii(String(statistics.playTime.c_str()));
        main.Add(line(*mainField, Translate("translateStatisticsLabelTimePlaying"), played));
    }

    // Sorted in a copy, as the statistics are const. The stable sort keeps equal counts in their
    // given order: 3, 5, 3 becomes 5, then the first 3, then the second.
    std::vector<PlayerStatistics::Kills> kills = statistics.kills;
    std::stable_sort(kills.begin(), kills.end(),
                     [](const PlayerStatistics::Kills& left, const PlayerStatistics::Kills& right) {
                         return left.count > right.count;
                     });
    StatisticsLines killLines;
    if (StatisticsKnows("translateStatisticsLabelKills"))
        killLines.Add(Translate("translateStatisticsLabelKills"));
    // Counts the lines open to kill entries, including the one that says there are more. The
    // heading takes one line, and in a shared field the main lines take theirs.
    std::int32_t budget = TextFieldLines(target);
    // The floor of one keeps budget - 1 below from going negative before its cast to an unsigned
    // size.
    if (!killLines.IsEmpty())
        budget = std::max(1, budget - 1);
    if (!killsField)
        budget = std::max(1, budget - main.GetCount());
    // Twelve kills in ten lines list nine and leave the tenth for the "more" line, while ten kills
    // fit without it.
    const bool more = static_cast<std::int32_t>(kills.size()) > budget;
    const std::size_t listed = more ? static_cast<std::size_t>(budget - 1) : kills.size();
    for (std::size_t index = 0; index < listed; ++index)
    {
        WString name;
        // Without a lookup function no entry is listed, since there would be no name to show.
        if (shipNames_ && shipNames_(kills[index].statsIndex, name))
            killLines.Add(line(target, name, FigureText::WideWhole(kills[index].count)));
    }
    if (more && StatisticsKnows("translateStatisticsLabelMoreKills"))
        killLines.Add(Translate("translateStatisticsLabelMoreKills"));
    if (kills.empty() && !killLines.IsEmpty() && StatisticsKnows("translateStatisticsLabelKillsNone"))
        killLines.Add(Translate("translateStatisticsLabelKillsNone"));

    if (killsField)
    {
        mainField->SetText(main.GetText());
        killsField->SetText(killLines.GetText());
        return;
    }
    WString text = main.GetText();
    // Three characters: the first ends the last main line, the space makes a line that looks
    // blank, and the last starts the kills on a line of their own.
    text.Append(u"\n \n", 3);
    text.Append(killLines.GetText().CStr(), killLines.GetText().Length());
    mainField->SetText(text);
}

void StatisticsScreen::DrawNoGame(InterfaceScreen& screen)
{
    InterfaceTextField* mainField = screen.FindTextField(kMainField);
    if (!mainField)
        return;
    mainField->SetText(Translate(kNoGameKey));
    // Clears kills that an earlier DrawStatistics may have left in the field.
    if (InterfaceTextField* killsField = screen.FindTextField(kKillsField))
        killsField->SetText(WString());
}

/*
 * Keeps the campaign's quests and runs the journal and details screens that show them. The list is
 * kept sorted by status as quests are added or change, and the journal shows a window of it
 * starting at scrollOffset_. ShowJournal fills that window and records the title buttons in
 * rowButtons_, which the focus methods use to tell rows from the rest of the screen, so it must
 * run before they can move anything. ShowQuestDetails likewise stores the videos that
 * GetQuestVideo later chooses from.
 */
#include "game/app/QuestManager.h"

#include "game/app/HudMessages.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicStreamReader.h"
#include "game/logic/LogicStreamWriter.h"
#include "game/logic/QuestBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
// The first row's status button of that status.
std::int32_t QuestStatusButton(std::int32_t status)
{
    // Each status has its own run of buttons, one a row; the caller adds the row to the first ID.
    // An unknown status counts as active.
    switch (status)
    {
    case Quest::kComplete:
        return QuestManager::kFirstCompleteButton;
    case Quest::kFailed:
        return QuestManager::kFirstFailedButton;
    default:
        return QuestManager::kFirstActiveButton;
    }
}

void ShowQuestButton(InterfaceButton* button, bool shown)
{
    if (button != nullptr)
        shown ? button->Show() : button->Hide();
}
} // namespace

QuestManager& QuestManager::Instance()
{
    // The lambda runs once, on the first call, so the manager is registered with LogicQuests
    // before anyone receives it from here.
    static QuestManager& instance = []() -> QuestManager& {
        static QuestManager made;
        LogicQuests::Set(&made);
        return made;
    }();
    return instance;
}

Quest* QuestManager::FindQuest(std::int32_t id) const
{
    for (const std::unique_ptr<Quest>& quest : quests_)
        if (quest->ID == id)
            return quest.get();
    return nullptr;
}

void QuestManager::AddQuest(std::int32_t id, std::int32_t objective, float x, float z)
{
    // IDs are unique: adding one again changes nothing, not even the objective or the position of
    // the quest already there.
    if (FindQuest(id) != nullptr)
        return;
    auto quest = std::make_unique<Quest>(id, x, z);
    quest->AddObjective(objective);
    quests_.push_back(std::move(quest));
    SortByStatus();
}

void QuestManager::AddObjective(Quest* quest, std::int32_t objective)
{
    if (quest != nullptr)
        quest->AddObjective(objective);
}

void QuestManager::SetStatus(std::int32_t id, std::int32_t status)
{
    Quest* quest = FindQuest(id);
    // An unknown quest or a value that is no status is ignored, so the sort only meets valid
    // values set here.
    if (quest == nullptr || !Quest::IsStatus(status))
        return;
    quest->status = status;
    SortByStatus();
}

void QuestManager::SortByStatus()
{
    // Lower status values come first, and the stable sort keeps quests of equal status in their
    // earlier order. Only the owning pointers move, so a Quest* stays valid, but an index from
    // before may now mean another quest.
    std::stable_sort(quests_.begin(), quests_.end(),
                     [](const std::unique_ptr<Quest>& left, const std::unique_ptr<Quest>& right) {
                         return left->status < right->status;
                     });
}

void QuestManager::Clear()
{
    // This destroys the quests, so a Quest* handed out earlier must not be used afterwards. The
    // scroll position and the remembered focus go too, as they belonged to the old list.
    quests_.clear();
    rowButtons_.clear();
    scrollOffset_ = 0;
    rememberedFocus_ = kNoFocus;
}

Quest* QuestManager::GetQuest(std::int32_t index) const
{
    // The journal relies on the null for the rows beyond the last quest.
    if (index < 0 || index >= GetQuestCount())
        return nullptr;
    return quests_[static_cast<std::size_t>(index)].get();
}

void QuestManager::AddCampaignQuests(const CampaignList& campaigns)
{
    for (std::int32_t c = 0; c < campaigns.Count(); ++c)
    {
        const Campaign* campaign = campaigns.Get(c);
        // Each quest starts with objective 0 at the origin; one whose ID is already in the list
        // keeps its state.
        for (std::int32_t q = 0; q < campaign->QuestCount(); ++q)
            AddQuest(campaign->GetQuest(q)->id, 0, 0.0f, 0.0f);
    }
}

bool QuestManager::Write(Stream& stream) const
{
    LogicStreamWriter writer(stream);
    QuestBlock::Write(writer, quests_);
    return true;
}

bool QuestManager::Read(Stream& stream)
{
    LogicStreamReader reader(stream);
    std::vector<std::unique_ptr<Quest>> quests = QuestBlock::Read(reader);
    // The quests are read into a list of their own, so a failed read leaves the present ones
    // untouched.
    if (!reader.IsOk())
        return false;
    Replace(std::move(quests));
    return true;
}

void QuestManager::Replace(std::vector<std::unique_ptr<Quest>> quests)
{
    // The new list keeps the order it comes in; it is next sorted when a quest is added or changes
    // status.
    Clear();
    quests_ = std::move(quests);
}

Quest* QuestManager::FindNearestMarker(const Vector4& point, float limit) const
{
    Quest* nearest = nullptr;
    // Starting at the limit makes it the bound as well: a marker exactly that far away is not
    // taken. With a limit of 50 and markers at 60, 40 and 30, the first is passed over and the
    // last wins. On a tie the earlier marker stays.
    float nearestDistance = limit;
    for (const std::unique_ptr<Quest>& quest : quests_)
    {
        if (quest->status != Quest::kActive)
            continue;
        for (std::int32_t i = 0; i < quest->GetObjectiveCount(); ++i)
        {
            const auto index = static_cast<std::size_t>(i);
            if (!quest->IsObjectiveShown(index, fleets_))
                continue;
            const Vector4 marker = quest->GetMarkerPosition(index, true, fleets_);
            // Measured in the x-z plane, so a difference in height does not count.
            const float distance = std::hypot(marker.x - point.x, marker.z - point.z);
            if (distance < nearestDistance)
            {
                nearestDistance = distance;
                nearest = quest.get();
            }
        }
    }
    return nearest;
}

void QuestManager::ShowJournal(InterfaceManager& interface)
{
    // Done even when the journal screen cannot be found.
    HudMessages::Instance().RemoveAll(kJournalHudMessage);
    InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    if (journal == nullptr)
        return;
    rowsPerPage_ = kRowsPerPage;
    rowButtons_.clear();
    for (std::int32_t row = 0; row < kRowsPerPage; ++row)
    {
        // With an offset of 3, row 0 shows the quest at index 3.
        const Quest* quest = GetQuest(scrollOffset_ + row);
        InterfaceButton* title = journal->FindButton(kFirstTitleButton + row);
        // All three status buttons of the row are hidden first, since the quest now in it may have
        // another status than the one shown before.
        for (std::int32_t first : {kFirstActiveButton, kFirstCompleteButton, kFirstFailedButton})
            ShowQuestButton(journal->FindButton(first + row), false);
        ShowQuestButton(title, false);
        if (quest == nullptr)
            continue;
        // The quest's ID travels in the action number, so a click on either button tells which
        // quest was meant.
        const std::int32_t action = ActionIds::kQuestsFromLog + quest->ID;
        if (InterfaceButton* status = journal->FindButton(QuestStatusButton(quest->status) + row))
        {
            status->Show();
            status->action = action;
        }
        if (title == nullptr)
            continue;
        title->Show();
        title->action = action;
        title->SetText(quest->title);
        // Rows are entered from top to bottom, so a place in this list serves as the row number. A
        // row without a quest or a title button is not entered and cannot take the focus.
        rowButtons_.push_back(title->ID);
    }
    UpdateScrollArrows(interface);
}

void QuestManager::UpdateScrollArrows(InterfaceManager& interface) const
{
    InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    if (journal == nullptr)
        return;
    // An arrow shows only while there is something to scroll to on its side.
    ShowQuestButton(journal->FindButtonByAction(ActionIds::kQuestLogUp), scrollOffset_ > 0);
    ShowQuestButton(journal->FindButtonByAction(ActionIds::kQuestLogDown), scrollOffset_ < LastPageOffset());
}

void QuestManager::ScrollUp(InterfaceManager& interface, bool toTop)
{
    if (scrollOffset_ <= 0)
    {
        // Already at the top there is nothing to redraw; a single step still refreshes the arrows,
        // a jump to the top does not.
        if (!toTop)
            UpdateScrollArrows(interface);
        return;
    }
    scrollOffset_ = toTop ? 0 : scrollOffset_ - 1;
    ShowJournal(interface);
}

void QuestManager::ScrollDown(InterfaceManager& interface, bool toEnd)
{
    if (scrollOffset_ >= LastPageOffset())
    {
        if (!toEnd)
            UpdateScrollArrows(interface);
        return;
    }
    // The check above keeps a single step from passing the last page's offset.
    scrollOffset_ = toEnd ? LastPageOffset() : scrollOffset_ + 1;
    ShowJournal(interface);
}

std::int32_t QuestManager::RowOf(const InterfaceButton* button) const
{
    // -1 stands for no button as well as for one outside the quest rows; the focus methods treat
    // both as being outside the list.
    if (button == nullptr)
        return -1;
    const auto found = std::find(rowButtons_.begin(), rowButtons_.end(), button->ID);
    return found == rowButtons_.end() ? -1 : static_cast<std::int32_t>(found - rowButtons_.begin());
}

void QuestManager::MoveFocus(InterfaceScreen& journal, InterfaceButton* from, std::int32_t toId) const
{
    InterfaceButton* to = journal.FindButton(toId);
    // Without a target the old highlight stays, so the focus is not lost.
    if (to == nullptr)
        return;
    // Cleared before the new one is set, so that moving to the button already focused leaves it
    // highlighted.
    if (from != nullptr)
        from->highlighted = 0;
    to->highlighted = 1;
}

InterfaceButton* QuestManager::FocusedButton(const InterfaceScreen& journal)
{
    InterfaceButton* focused = journal.buttons.FindHighlighted();
    // With nothing highlighted, the focus is taken to be on the button outside the list.
    return focused != nullptr ? focused : journal.FindButton(kOtherFocusButton);
}

void QuestManager::FocusPrevious(InterfaceManager& interface)
{
    InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    if (journal == nullptr || rowButtons_.empty())
        return;
    InterfaceButton* focused = FocusedButton(*journal);
    const std::int32_t row = RowOf(focused);
    // Going up from outside the list enters it at its very end, on the last page's last row. From
    // the first quest the focus leaves the list; from the top row of a scrolled page the page
    // moves up by one quest instead, and the focus is not moved.
    if (row < 0)
    {
        if (scrollOffset_ < LastPageOffset())
        {
            scrollOffset_ = LastPageOffset();
            ShowJournal(interface);
        }
        // Tested again because ShowJournal has just rebuilt the rows.
        if (!rowButtons_.empty())
            MoveFocus(*journal, focused, rowButtons_.back());
    }
    else if (row == 0 && scrollOffset_ == 0)
        MoveFocus(*journal, focused, kOtherFocusButton);
    else if (row == 0)
        ScrollUp(interface, false);
    else
        MoveFocus(*journal, focused, rowButtons_[static_cast<std::size_t>(row - 1)]);
}

void QuestManager::FocusNext(InterfaceManager& interface)
{
    InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    if (journal == nullptr || rowButtons_.empty())
        return;
    InterfaceButton* focused = FocusedButton(*journal);
    const std::int32_t row = RowOf(focused);
    // The mirror of FocusPrevious: from outside, the list is entered at its first quest. The last
    // quest is tested before the bottom row, as it may be both: with 12 quests, offset 9 and row 2
    // make 11, the last index, so the focus leaves the list and no scroll is tried.
    if (row < 0)
    {
        if (scrollOffset_ > 0)
        {
            scrollOffset_ = 0;
            ShowJournal(interface);
        }
        if (!rowButtons_.empty())
            MoveFocus(*journal, focused, rowButtons_.front());
    }
    else if (scrollOffset_ + row >= GetQuestCount() - 1)
        MoveFocus(*journal, focused, kOtherFocusButton);
    else if (row == rowsPerPage_ - 1)
        ScrollDown(interface, false);
    else if (static_cast<std::size_t>(row + 1) < rowButtons_.size())
        MoveFocus(*journal, focused, rowButtons_[static_cast<std::size_t>(row + 1)]);
}

void QuestManager::RememberFocus(const InterfaceManager& interface)
{
    const InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    const InterfaceButton* focused = journal != nullptr ? journal->buttons.FindHighlighted() : nullptr;
    // Stored as an ID and not as a pointer, so it can be looked up afresh on return.
    rememberedFocus_ = focused != nullptr ? focused->ID : kNoFocus;
}

void QuestManager::RestoreFocus(const InterfaceManager& interface) const
{
    const InterfaceScreen* journal = interface.FindScreen(kJournalScreen);
    // A highlight already there wins over the remembered one.
    if (journal == nullptr || journal->buttons.FindHighlighted() != nullptr)
        return;
    if (InterfaceButton* button = journal->FindButton(rememberedFocus_))
        button->highlighted = 1;
}

void QuestManager::ShowQuestDetails(InterfaceManager& interface, std::int32_t id, bool moviesEnabled)
{
    InterfaceScreen* details = interface.FindScreen(kDetailsScreen);
    if (details == nullptr)
        return;
    InterfaceTextField* title = details->FindTextField(kTitleField);
    InterfaceTextField* status = details->FindTextField(kStatusField);
    InterfaceTextField* description = details->FindTextField(kDescriptionField);
    InterfaceButton* startVideo = details->FindButtonByAction(ActionIds::kStartQuestVideo);
    InterfaceButton* endVideo = details->FindButtonByAction(ActionIds::kEndQuestVideo);
    InterfaceButton* failVideo = details->FindButtonByAction(ActionIds::kFailQuestVideo);
    Quest* quest = FindQuest(id);
    // Everything is looked up before anything is changed, so a missing field, button or quest
    // leaves the screen as it was and the quest still marked new.
    if (title == nullptr || status == nullptr || description == nullptr || startVideo == nullptr ||
        endVideo == nullptr || failVideo == nullptr || quest == nullptr)
        return;

    quest->isNew = false;
    title->SetTextKey(quest->title.CStr());
    status->SetTextKey(quest->GetStatusKey());
    description->SetTextKey(quest->description.CStr());
    // Hidden up front, so each early return below leaves no video button showing.
    startVideo->Hide();
    endVideo->Hide();
    failVideo->Hide();
    // Another quest's videos must not play from these buttons.
    shownVideos_.reset();
    if (!moviesEnabled)
        return;
    const QuestVideos* videos = CampaignList::Instance().FindQuestVideos(id);
    if (videos == nullptr)
        return;
    // A copy, which GetQuestVideo reads once the player picks a button.
    shownVideos_ = *videos;
    ShowQuestButton(startVideo, videos->startVideo > 0);
    ShowQuestButton(endVideo, showAllVideos_ || (quest->status == Quest::kComplete && videos->endVideo > 0));
    ShowQuestButton(failVideo, quest->status == Quest::kFailed && videos->failVideo >= 1);
}

std::int32_t QuestManager::GetQuestVideo(std::int32_t kind)
{
    // 0 means no video: either none are stored for the quest shown or the kind is unknown. In both
    // cases the earlier chosenVideo_ is kept.
    if (!shownVideos_)
        return 0;
    switch (kind)
    {
    case kStartVideo:
        chosenVideo_ = shownVideos_->startVideo;
        break;
    case kEndVideo:
        chosenVideo_ = shownVideos_->endVideo;
        break;
    case kFailVideo:
        chosenVideo_ = shownVideos_->failVideo;
        break;
    default:
        return 0;
    }
    return chosenVideo_;
}

void QuestManager::ReturnAfterVideo(InterfaceManager& interface, bool dialogActive) const
{
    // While a dialog is active the current screen is left alone.
    if (!dialogActive)
        interface.ShowScreen(kDetailsScreen, false);
}

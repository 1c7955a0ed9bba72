#pragma once

#include "game/app/CampaignList.h"
#include "game/interface/ActionIds.h"
#include "game/logic/LogicQuests.h"
#include "game/logic/Quest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class InterfaceButton;
class InterfaceManager;
class InterfaceScreen;
class Stream;

// The player's quests of the running campaign, kept in status order
// (active, complete, failed; stable), with the journal (screen 11) and the
// details (screen 12) that show them. The mission logic adds quests and sets
// their status; the logic's save stream carries them. Main thread only.
class QuestManager final : public LogicQuests
{
public:
    static constexpr std::int32_t kJournalScreen = 11;
    static constexpr std::int32_t kDetailsScreen = 12;
    static constexpr std::int32_t kRowsPerPage = 7;
    // The HUD message that opening the journal takes away.
    static constexpr std::int32_t kJournalHudMessage = 44;
    // Journal row r: the title button and one status button per status.
    static constexpr std::int32_t kFirstTitleButton = 600;
    static constexpr std::int32_t kFirstActiveButton = 610;
    static constexpr std::int32_t kFirstCompleteButton = 620;
    static constexpr std::int32_t kFirstFailedButton = 630;
    // The journal's focusable button outside the rows.
    static constexpr std::int32_t kOtherFocusButton = 495;
    static constexpr std::int32_t kTitleField = 1111;
    static constexpr std::int32_t kStatusField = 1112;
    static constexpr std::int32_t kDescriptionField = 1113;
    // GetQuestVideo's kinds.
    static constexpr std::int32_t kStartVideo = 0;
    static constexpr std::int32_t kEndVideo = 1;
    static constexpr std::int32_t kFailVideo = 2;
    static constexpr std::int32_t kNoFocus = -1;

    // The program's journal, which is also the logic's quests.
    static QuestManager& Instance();

    Quest* FindQuest(std::int32_t id) const override;
    void AddQuest(std::int32_t id, std::int32_t objective, float x, float z) override;
    void AddObjective(Quest* quest, std::int32_t objective) override;
    void SetStatus(std::int32_t id, std::int32_t status) override;
    const std::vector<std::unique_ptr<Quest>>& GetQuests() const override { return quests_; }
    // Forgets the quests, the journal's scroll and its remembered focus.
    void Clear();
    std::int32_t GetQuestCount() const { return static_cast<std::int32_t>(quests_.size()); }
    // Null outside the list.
    Quest* GetQuest(std::int32_t index) const;
    // Every quest the campaigns have videos for, at (0, 0) without objective.
    void AddCampaignQuests(const CampaignList& campaigns);

    // The quest block of the logic's save stream, in list order.
    bool Write(Stream& stream) const;
    // Replaces the quests, in the block's order, with a whole block's; false,
    // with the quests as they were, for a cut or lying one.
    bool Read(Stream& stream);
    // Clear, then the quests as given, not re-sorted.
    void Replace(std::vector<std::unique_ptr<Quest>> quests) override;

    // The fleets the markers stand on; the strategic map reads the same.
    void SetFleetLookup(QuestFleetLookup fleets) { fleets_ = std::move(fleets); }
    const QuestFleetLookup& GetFleetLookup() const { return fleets_; }
    // The active quest whose shown, lifted marker lies nearest the point (x
    // and z, world units) and closer than limit; null for none.
    Quest* FindNearestMarker(const Vector4& point, float limit) const;

    // Fills the journal's rows from the scroll offset.
    void ShowJournal(InterfaceManager& interface);
    // One row, or to the first (last) page; the arrows follow.
    void ScrollUp(InterfaceManager& interface, bool toTop);
    void ScrollDown(InterfaceManager& interface, bool toEnd);
    // The pad's moves through the rows and button 495, scrolling at the
    // page's edges; nothing while the page has no rows.
    void FocusPrevious(InterfaceManager& interface);
    void FocusNext(InterfaceManager& interface);
    void UpdateScrollArrows(InterfaceManager& interface) const;
    // The journal's highlighted button, kept while the details are shown.
    void RememberFocus(const InterfaceManager& interface);
    void RestoreFocus(const InterfaceManager& interface) const;
    std::int32_t GetScrollOffset() const { return scrollOffset_; }
    std::int32_t GetRowsPerPage() const { return rowsPerPage_; }
    std::int32_t GetRememberedFocus() const { return rememberedFocus_; }

    // Fills the details of the quest and marks it seen; the video buttons
    // show only when movies are enabled and the quest has those videos.
    void ShowQuestDetails(InterfaceManager& interface, std::int32_t id, bool moviesEnabled);
    // The shown quest's video of that kind, remembered as the chosen one; 0
    // when the quest has no videos or for another kind.
    std::int32_t GetQuestVideo(std::int32_t kind);
    std::int32_t GetChosenVideo() const { return chosenVideo_; }
    void SetShowAllVideos(bool on) { showAllVideos_ = on; }
    // Brings the details back once the quest video's dialog has ended.
    void ReturnAfterVideo(InterfaceManager& interface, bool dialogActive) const;

private:
    void SortByStatus();
    // Which row a button of the page is, or -1.
    std::int32_t RowOf(const InterfaceButton* button) const;
    // The highlighted button of the journal, else button 495.
    static InterfaceButton* FocusedButton(const InterfaceScreen& journal);
    void MoveFocus(InterfaceScreen& journal, InterfaceButton* from, std::int32_t toId) const;
    std::int32_t LastPageOffset() const { return GetQuestCount() - kRowsPerPage; }

    std::vector<std::unique_ptr<Quest>> quests_;
    std::int32_t rowsPerPage_ = 0;
    std::int32_t scrollOffset_ = 0;
    std::int32_t rememberedFocus_ = kNoFocus;
    // IDs rather than buttons: the interface may be read anew meanwhile.
    std::vector<std::int32_t> rowButtons_;
    // A copy: the campaigns may be read anew while the details are shown.
    std::optional<QuestVideos> shownVideos_;
    std::int32_t chosenVideo_ = 0;
    bool showAllVideos_ = false;
    QuestFleetLookup fleets_;
};

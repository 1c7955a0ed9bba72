#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataReader;
class InterfaceManager;

struct Chapter
{
    std::int32_t id = 0;
    // Translation keys.
    String name;
    String descr;
    std::int32_t xboxContextId = 0;
};

// The movies that belong to one quest; 0 where none.
struct QuestVideos
{
    std::int32_t id = 0;
    std::int32_t startVideo = 0;
    std::int32_t endVideo = 0;
    std::int32_t failVideo = 0;
};

struct Campaign
{
    // The N of the file it came from.
    std::int32_t number = 0;
    String name;
    // As written in the file, not counted from the chapters.
    std::int32_t chaptersCount = 0;
    std::int32_t firstSaveSlot = 0;
    std::int32_t useLeaderboards = 0;
    std::int32_t xboxContextId = 0;
    std::vector<std::unique_ptr<Chapter>> chapters;
    std::vector<std::unique_ptr<QuestVideos>> quests;

    const Chapter* FindChapter(std::int32_t id) const;
    const QuestVideos* FindQuest(std::int32_t id) const;
    std::int32_t ChapterCount() const { return static_cast<std::int32_t>(chapters.size()); }
    const Chapter* GetChapter(std::int32_t position) const;
    std::int32_t QuestCount() const { return static_cast<std::int32_t>(quests.size()); }
    const QuestVideos* GetQuest(std::int32_t position) const;
    void ClearLists();
};

// The game's campaigns, read from "Parameters/Campaign<N>.bml" for N from 1
// to 100 (a mod's pack may add any number; a number missing below one of the
// game's own is a campaign gone). In each file "Data" starts a campaign, and
// the "Chapter" and "Quest" elements after it belong to it.
class CampaignList
{
public:
    static constexpr std::int32_t kFirstFileNumber = 1;
    static constexpr std::int32_t kLastFileNumber = 100;

    static CampaignList& Instance();

    // What the errors call a campaign file.
    static constexpr const char* kFileKind = "Campaign file";

    void Load();
    // A file that is missing or does not read whole adds nothing; a name
    // ending in "tml" (any case) is read in the XML form. A pack's copy that
    // does not read gives way to the game's own file (see DocumentFile).
    void ParseFile(const char* path, std::int32_t number);
    void ParseBytes(const void* data, std::size_t size, bool xml, std::int32_t number);
    // The files of the last Load that exist and of which no copy read
    // whole, those missing below a file of the game's own, or the first
    // file when none exists: their campaigns are missing.
    const std::vector<String>& GetRefusedFiles() const { return refusedFiles_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(campaigns_.size()); }
    const Campaign* Get(std::int32_t position) const;
    // The first campaign with the number.
    const Campaign* FindCampaign(std::int32_t number) const;
    // The first record of the quest, campaigns searched in order.
    const QuestVideos* FindQuestVideos(std::int32_t questId) const;
    void Clear();

    // Screen 1: slots 100..107 offer the campaigns in list order in the
    // last slots, at most eight, and window 2 is fitted around them.
    void FillCampaignScreen(InterfaceManager& interface) const;
    // Screen 13: slots 100..109 offer the campaign's chapters in the last
    // slots, the first chapter enabled and the others not until a save of
    // them exists; window 1 is fitted around them.
    void FillChapterScreen(InterfaceManager& interface, std::int32_t campaignNumber);
    // Enables the chapter buttons of the saved chapters (0: the saved game).
    // With none saved the first chapter starts a new mission, and
    // chosenChapter becomes 1.
    void UnlockChapters(InterfaceManager& interface, const std::vector<std::int32_t>& chapterNumbers,
                        std::int32_t& chosenChapter) const;
    // The IDs of the chapter screen's buttons in slot order, the button
    // that loads the saved game last.
    const std::vector<std::int32_t>& GetChapterButtons() const { return chapterButtons_; }

private:
    // "Parameters/Campaign<number>.bml".
    static String FileName(std::int32_t number);
    void ReadDocument(DataReader& reader, std::int32_t number);

    std::vector<std::unique_ptr<Campaign>> campaigns_;
    std::vector<String> refusedFiles_;
    // IDs rather than buttons: the interface may be read anew meanwhile.
    std::vector<std::int32_t> chapterButtons_;
};

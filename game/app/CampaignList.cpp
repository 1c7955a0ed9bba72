/*
 * Reads the campaigns from numbered parameter files and lays them out on the campaign and chapter
 * screens. Load tries each file number and passes the files it finds through ParseFile to
 * ReadDocument, which appends records to campaigns_; files that could not be used are collected in
 * refusedFiles_. The fill methods then write names and actions into the screens' slot buttons.
 * FillChapterScreen also notes the buttons it used in chapterButtons_, and UnlockChapters works
 * from that list, so it has to run after the fill.
 */
#include "game/app/CampaignList.h"

#include "game/app/ScreenWork.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/NumberedFileGaps.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Only the last three characters count, in either case: "Campaign1.TML" is read as XML, and every
// other ending as binary.
bool CampaignPathIsXml(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length >= 3 && strcasecmp(path + length - 3, "tml") == 0;
}

std::unique_ptr<DataCodec> CampaignCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

// A missing attribute becomes an empty string, so no String is built from a null pointer.
String CampaignKey(ElementAttributes& attributes, const char* name)
{
    const char* text = attributes.GetString(name);
    return text != nullptr ? String(text) : String();
}

// Positions count from 0; a negative one or one past the end gives null instead of reading outside
// the vector.
template <typename Record>
const Record* CampaignRecordAt(const std::vector<std::unique_ptr<Record>>& records, std::int32_t position)
{
    if (position < 0 || position >= static_cast<std::int32_t>(records.size()))
        return nullptr;
    return records[static_cast<std::size_t>(position)].get();
}

// Searches in file order, so of two records with the same id the earlier one is found.
template <typename Record>
const Record* CampaignRecordWithId(const std::vector<std::unique_ptr<Record>>& records, std::int32_t id)
{
    for (const auto& record : records)
    {
        if (record->id == id)
            return record.get();
    }
    return nullptr;
}

// The screens, slots and button numbers the game's screen actions know.
constexpr std::int32_t kCampaignScreen = 1;
constexpr std::int32_t kCampaignWindow = 2;
constexpr std::int32_t kCampaignSlots = 8;
constexpr std::int32_t kCampaignBackTransition = 34;
constexpr std::int32_t kChapterScreen = 13;
constexpr std::int32_t kChapterWindow = 1;
constexpr std::int32_t kChapterSlots = 10;
constexpr std::int32_t kChapterNewMissionTransition = 22;
constexpr std::int32_t kChapterSavedTransition = ScreenId::kPlayedChapter;
// Both screens number their slot buttons from here: slot 3 is button 103.
constexpr std::int32_t kCampaignFirstSlotId = 100;
// The save list's number for the saved game, beside the chapters' own.
constexpr std::int32_t kSavedGameNumber = 0;

// The slot button to fill; the slots before the first filled one are
// hidden, and null comes back for them and for a missing button.
InterfaceButton* FilledCampaignSlot(const InterfaceScreen& screen, std::int32_t slot, std::int32_t empty)
{
    InterfaceButton* button = screen.FindButton(kCampaignFirstSlotId + slot);
    if (button && slot < empty)
    {
        button->Hide();
        return nullptr;
    }
    return button;
}

// The window runs from half a slot above the first slot to the bottom of
// the button below the list.
void FitCampaignWindow(const InterfaceManager& interface, std::int32_t screenId, std::int32_t windowId,
                       const InterfaceButton& first, const InterfaceButton& bottom)
{
    // With the first slot at y 100 and 40 high, and the bottom button at y 400 and 60 high, the
    // window starts at 80 and is 60 + 300 + 40 = 400 high. The absolute difference keeps the
    // height positive whichever button lies higher.
    interface.SetWindowY(screenId, windowId, first.y - first.h / 2.0f);
    interface.SetWindowHeight(screenId, windowId, bottom.h + std::fabs(bottom.y - first.y) + first.h);
}
} // namespace

// Takes the ID written in the file, while GetChapter takes the place in the list; the two need not
// agree.
const Chapter* Campaign::FindChapter(std::int32_t id) const
{
    return CampaignRecordWithId(chapters, id);
}

const QuestVideos* Campaign::FindQuest(std::int32_t id) const
{
    return CampaignRecordWithId(quests, id);
}

const Chapter* Campaign::GetChapter(std::int32_t position) const
{
    return CampaignRecordAt(chapters, position);
}

const QuestVideos* Campaign::GetQuest(std::int32_t position) const
{
    return CampaignRecordAt(quests, position);
}

// The lists own their records, so pointers handed out by the Find and Get methods dangle after
// this.
void Campaign::ClearLists()
{
    chapters.clear();
    quests.clear();
}

CampaignList& CampaignList::Instance()
{
    static CampaignList instance;
    return instance;
}

// Campaigns are appended to those already held, so loading again needs a Clear first; only the
// refused files start afresh here.
void CampaignList::Load()
{
    refusedFiles_.clear();
    ResourceManager& files = GetResourceManager();
    const NumberedFileGaps gaps(files, kFirstFileNumber, kLastFileNumber,
                                [](std::int32_t number) { return std::vector<String>{FileName(number)}; });
    bool found = false;
    for (std::int32_t number = kFirstFileNumber; number <= kLastFileNumber; ++number)
    {
        const String path = FileName(number);
        if (!files.FileExists(Path::Normalized(path), false))
        {
            // A campaign gone from among the game's own is missing as a
            // refused one is.
            if (gaps.IsGap(number))
            {
                std::fprintf(stderr, "%s\n", gaps.Line(kFileKind, number).c_str());
                refusedFiles_.push_back(path);
            }
            continue;
        }
        // Set before parsing, so a file that is present but refused still counts as found and the
        // message about a missing first file is not printed for it.
        found = true;
        ParseFile(path.CStr(), number);
    }
    // Without a single campaign there is nothing to play.
    if (!found)
    {
        const String first = FileName(kFirstFileNumber);
        std::fprintf(stderr, "%s [%s] is missing\n", kFileKind, first.CStr());
        refusedFiles_.push_back(first);
    }
}

String CampaignList::FileName(std::int32_t number)
{
    // The longest int takes 11 characters, so the path needs at most 19 + 11 + 4 and the closing
    // NUL, 35 in all.
    char path[64];
    std::snprintf(path, sizeof(path), "Parameters/Campaign%d.bml", number);
    return String(path);
}

void CampaignList::ParseFile(const char* path, std::int32_t number)
{
    if (path == nullptr)
        return;
    // This one answer picks both the format the file is read as and the codec, which have to
    // match.
    const bool xml = CampaignPathIsXml(path);
    const String normalized = Path::Normalized(String(path));
    ResourceManager& files = GetResourceManager();
    std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(files, String(path), kFileKind, xml ? PT_TML : PT_BML);
    if (!bytes)
    {
        // Read gives null for an absent file as well; only one that exists is recorded as refused.
        if (files.FileExists(normalized, false))
            refusedFiles_.push_back(String(path));
        return;
    }
    // The reader works on the stream through a plain pointer. The stream is declared first and so
    // outlives it.
    DataReader reader(bytes.get(), CampaignCodec(xml));
    ReadDocument(reader, number);
}

// The same reading from memory. Unlike ParseFile, it returns without recording anything when the
// bytes are refused.
void CampaignList::ParseBytes(const void* data, std::size_t size, bool xml, std::int32_t number)
{
    MemoryStream stream;
    if (!DocumentFile::FindFault(data, size, xml ? PT_TML : PT_BML).empty() ||
        !stream.Open(data, size, OpenMode::kRead))
        return;
    DataReader reader(&stream, CampaignCodec(xml));
    ReadDocument(reader, number);
}

// Walks the nodes as one flat sequence. Each Data element starts a campaign, and the Chapter and
// Quest elements after it go to that campaign until the next Data; those ahead of the first Data
// are skipped. Two Data elements in one file give two campaigns with the same number, of which
// FindCampaign returns the first.
void CampaignList::ReadDocument(DataReader& reader, std::int32_t number)
{
    if (!reader.IsOpen() || !reader.Next())
        return;
    Campaign* current = nullptr;
    for (;;)
    {
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            if (!reader.Next())
                return;
            continue;
        }
        // Name and kind are settled before the attributes are read, because that moves the reader
        // off this element.
        const String name = reader.GetName()->GetName();
        const bool isData = std::strcmp(name.CStr(), "Data") == 0;
        const bool isChapter = std::strcmp(name.CStr(), "Chapter") == 0;
        const bool known = isData || (current != nullptr && (isChapter || std::strcmp(name.CStr(), "Quest") == 0));
        if (!known)
        {
            // Steps over one node, not the whole element, so a Data inside an unknown element is
            // still reached.
            if (!reader.Next())
                return;
            continue;
        }
        // Reading the attributes leaves the reader on the node after them.
        ElementAttributes attributes(&reader);
        if (isData)
        {
            auto campaign = std::make_unique<Campaign>();
            campaign->number = number;
            campaign->name = CampaignKey(attributes, "Name");
            campaign->chaptersCount = attributes.GetInt("ChaptersCount");
            campaign->firstSaveSlot = attributes.GetInt("FirstSaveSlot");
            campaign->useLeaderboards = attributes.GetInt("UseLeaderboards") != 0 ? 1 : 0;
            campaign->xboxContextId = attributes.GetInt("XBoxContextId");
            // Taken before the move into the vector. It stays valid as the vector grows, since
            // only the owning pointers move and not the campaign itself.
            current = campaign.get();
            campaigns_.push_back(std::move(campaign));
        }
        else if (isChapter)
        {
            auto chapter = std::make_unique<Chapter>();
            chapter->id = attributes.GetInt("ID");
            chapter->name = CampaignKey(attributes, "Name");
            chapter->descr = CampaignKey(attributes, "Descr");
            chapter->xboxContextId = attributes.GetInt("XBoxContextId");
            current->chapters.push_back(std::move(chapter));
        }
        else
        {
            auto quest = std::make_unique<QuestVideos>();
            quest->id = attributes.GetInt("ID");
            quest->startVideo = attributes.GetInt("startvideo");
            quest->endVideo = attributes.GetInt("endvideo");
            quest->failVideo = attributes.GetInt("failvideo");
            current->quests.push_back(std::move(quest));
        }
        // After the attributes the reader may already stand on the next element, such as the first
        // Chapter right after its Data. Calling Next then would lose that element, so it is called
        // only for other nodes.
        if (reader.GetNodeType() != DataPullNode::kElement && !reader.Next())
            return;
    }
}

// Counts in the order of loading, which differs from the file number as soon as a number is
// skipped.
const Campaign* CampaignList::Get(std::int32_t position) const
{
    return CampaignRecordAt(campaigns_, position);
}

const Campaign* CampaignList::FindCampaign(std::int32_t number) const
{
    for (const auto& campaign : campaigns_)
    {
        if (campaign->number == number)
            return campaign.get();
    }
    return nullptr;
}

// Quest IDs are looked up across all campaigns; if two share an ID, the campaign loaded first
// wins.
const QuestVideos* CampaignList::FindQuestVideos(std::int32_t questId) const
{
    for (const auto& campaign : campaigns_)
    {
        if (const QuestVideos* quest = campaign->FindQuest(questId))
            return quest;
    }
    return nullptr;
}

// Frees every campaign, so pointers from Get or the Find methods must not be kept across this
// call. With chapterButtons_ empty, UnlockChapters does nothing until the chapter screen is filled
// again.
void CampaignList::Clear()
{
    campaigns_.clear();
    chapterButtons_.clear();
    refusedFiles_.clear();
}

void CampaignList::FillCampaignScreen(InterfaceManager& interface) const
{
    InterfaceScreen* screen = interface.FindScreen(kCampaignScreen);
    if (!screen)
        return;
    // Both buttons are needed to size the window, so they are looked up before any slot is
    // changed; without them the screen stays as it was.
    InterfaceButton* back = screen->FindButtonByTransition(kCampaignBackTransition);
    InterfaceButton* bottom = screen->FindButtonByAction(ActionIds::kQuit);
    if (!back || !bottom)
        return;
    // The list is pushed to the lower slots: 3 campaigns give 5 empty slots, and slots 5 to 7 show
    // positions 0 to 2. From 8 campaigns on nothing is empty, and those past the eighth get no
    // button.
    const std::int32_t empty = Count() < kCampaignSlots + 1 ? kCampaignSlots - Count() : 0;
    for (std::int32_t slot = 0; slot < kCampaignSlots; ++slot)
    {
        InterfaceButton* button = FilledCampaignSlot(*screen, slot, empty);
        if (!button)
            continue;
        const std::int32_t position = slot - empty;
        // The action carries the position in the list, not the campaign's file number.
        button->action = ActionIds::kCampaigns + position;
        button->SetText(Get(position)->name);
        button->Show();
        button->disabled = 0;
    }
    // With no campaigns this looks for button 108, past the last slot; if the screen has none, the
    // back button marks the top of the window. The quit button marks the bottom only while it is
    // shown.
    const InterfaceButton* first = screen->FindButton(kCampaignFirstSlotId + empty);
    FitCampaignWindow(interface, kCampaignScreen, kCampaignWindow, first ? *first : *back,
                      bottom->shown ? *bottom : *back);
}

void CampaignList::FillChapterScreen(InterfaceManager& interface, std::int32_t campaignNumber)
{
    InterfaceScreen* screen = interface.FindScreen(kChapterScreen);
    const Campaign* campaign = FindCampaign(campaignNumber);
    if (!screen || !campaign)
        return;
    const InterfaceButton* bottom = screen->FindButtonByAction(ActionIds::kChapterBack);
    if (!bottom)
        return;
    const std::int32_t count = campaign->ChapterCount();
    // As on the campaign screen: 4 chapters leave 6 slots hidden and use buttons 106 to 109.
    const std::int32_t empty = count > kChapterSlots ? 0 : kChapterSlots - count;
    // Rebuilt on every fill in chapter order, so entry 0 is the first chapter's button.
    // UnlockChapters turns chapter numbers into indexes of this list.
    chapterButtons_.clear();
    for (std::int32_t slot = 0; slot < kChapterSlots; ++slot)
    {
        InterfaceButton* button = FilledCampaignSlot(*screen, slot, empty);
        if (!button)
            continue;
        const std::int32_t position = slot - empty;
        const Chapter* chapter = campaign->GetChapter(position);
        if (!chapter)
            continue;
        button->Show();
        button->SetText(chapter->descr);
        chapterButtons_.push_back(button->ID);
        // The first chapter has an action of its own; the second gets kLaterChapters + 1, the
        // third kLaterChapters + 2.
        button->action = position == 0 ? ActionIds::kFirstChapter : ActionIds::kLaterChapters + position;
        // Only the first chapter can be chosen at once; the later ones wait for UnlockChapters.
        button->disabled = position == 0 ? 0 : 1;
    }
    InterfaceButton* loadSaved = screen->FindButtonByAction(ActionIds::kLoadSaved);
    if (loadSaved)
    {
        loadSaved->disabled = 1;
        // Added after the chapters, because UnlockChapters takes the last entry for the saved
        // game.
        chapterButtons_.push_back(loadSaved->ID);
    }
    const InterfaceButton* first = screen->FindButton(kCampaignFirstSlotId + empty);
    // A campaign without chapters has no filled slot, so the window starts at the load button; if
    // that is missing too, the window keeps its size.
    if (!first)
        first = loadSaved;
    if (first)
        FitCampaignWindow(interface, kChapterScreen, kChapterWindow, *first, *bottom);
}

// Applies the numbers of the existing saves to the buttons noted by FillChapterScreen.
// chosenChapter is written only when there are no saves; otherwise the caller's value stays.
void CampaignList::UnlockChapters(InterfaceManager& interface, const std::vector<std::int32_t>& chapterNumbers,
                                  std::int32_t& chosenChapter) const
{
    const InterfaceScreen* screen = interface.FindScreen(kChapterScreen);
    if (!screen || chapterButtons_.empty())
        return;
    InterfaceButton* first = screen->FindButton(chapterButtons_.front());
    if (chapterNumbers.empty())
    {
        chosenChapter = 1;
        if (first)
        {
            // Without saves the first chapter leads straight into a new mission. Both cases set
            // the transition, since the fill does not reset what an earlier call left there.
            first->transition = kChapterNewMissionTransition;
            first->action = ActionIds::kNewMission;
        }
        return;
    }
    if (first)
        first->transition = kChapterSavedTransition;
    // The played chapter's choice offers the saved game only when there is
    // one to load: a chapter's own save alone is no game to continue.
    if (const InterfaceScreen* played = interface.FindScreen(kChapterSavedTransition))
    {
        if (InterfaceButton* loadSaved = played->FindButtonByAction(ActionIds::kLoadSaved))
            loadSaved->disabled = std::ranges::find(chapterNumbers, kSavedGameNumber) == chapterNumbers.end() ? 1 : 0;
    }
    const auto buttons = static_cast<std::int32_t>(chapterButtons_.size());
    for (const std::int32_t number : chapterNumbers)
    {
        // With 4 chapters and the load button the list has 5 entries: number 0 gives position 4,
        // the load button, and number 3 gives position 2. Number 7 has no entry and is passed
        // over.
        std::int32_t position = -1;
        if (number == kSavedGameNumber)
            position = buttons - 1;
        else if (number >= 1 && number <= buttons)
            position = number - 1;
        if (position < 0)
            continue;
        if (InterfaceButton* button = screen->FindButton(chapterButtons_[static_cast<std::size_t>(position)]))
            button->disabled = 0;
    }
}

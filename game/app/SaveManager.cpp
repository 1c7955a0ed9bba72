/*
 * Packs a part list into a slot image for the platform services, and takes a loaded block apart
 * into parts again. A save goes from NewParts to Save, which writes the parts into image_ and
 * starts the job. A load goes from LoadGame to OnSlotEvent, which opens image_ over the loaded
 * block, and then to ParseLoaded. The main thread keeps requestOpen_, while the worker's listeners
 * answer through the atomic state and error values. An open image_ also blocks the next save, and
 * a held loaded_ the next load, until Close drops both.
 */
#include "game/app/SaveManager.h"

#include "game/app/CampaignList.h"
#include "game/app/SavePartCheck.h"
#include "game/app/SlotImage.h"
#include "game/interface/TranslationTable.h"

#include "core/MemoryManager.h"
#include "core/OpenMode.h"
#include "services/PlatformServices.h"
#include "services/SlotEvent.h"
#include "services/SlotSaveInfo.h"
#include "vfs/ResourceManager.h"

#include <cstdio>

namespace
{
// Lets Instance and DestroyInstance share one pointer, so the manager can be destroyed at a chosen
// moment and a later Instance call builds a new one.
std::unique_ptr<SaveManager>& SaveManagerHolder()
{
    static std::unique_ptr<SaveManager> instance;
    return instance;
}

// The key's own text; empty when the table has none.
WString SaveTextOfKey(const char* key)
{
    // A missing key yields an empty text here and never reaches Translate, so a campaign without a
    // translated name adds nothing to a subtitle.
    if (key == nullptr || !GetTranslationTable().HasKey(key))
        return WString();
    return GetTranslationTable().Translate(key);
}

void AppendSaveText(WString& text, const WString& more)
{
    text.Append(more.CStr(), more.Length());
}

void AppendSaveAscii(WString& text, const char* ascii)
{
    AppendSaveText(text, WString::FromAscii(String(ascii)));
}
} // namespace

SaveManager& SaveManager::Instance()
{
    std::unique_ptr<SaveManager>& instance = SaveManagerHolder();
    if (!instance)
        instance = std::make_unique<SaveManager>();
    return *instance;
}

void SaveManager::DestroyInstance()
{
    SaveManagerHolder().reset();
}

SaveManager::SaveManager()
{
    PlatformServices* services = PlatformServices::Instance();
    services->AddListener(&slotJobListener_);
    services->GetSlotListEvents().AddListener(&slotListListener_);
    RefreshIndicatorTexts();
    services->SetSlotMode(false);
}

SaveManager::~SaveManager()
{
    Close();
    PlatformServices* services = PlatformServices::Instance();
    // Both removals need the services alive, so DestroyInstance comes last. A listener left
    // registered would point into a dead manager.
    services->RemoveListener(&slotJobListener_);
    services->GetSlotListEvents().RemoveListener(&slotListListener_);
    PlatformServices::DestroyInstance();
}

SavePartList& SaveManager::NewParts()
{
    parts_ = std::make_unique<SavePartList>();
    return *parts_;
}

bool SaveManager::Save(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    const std::uint32_t slot = MakeSlotNumber(campaign, chapter, autosave);
    if (requestOpen_)
        return Refuse("save", slot, "the last request is not answered yet");
    if (!parts_)
        return Refuse("save", slot, "it has no parts");
    if (!OpenStream(false))
        return Refuse("save", slot, "the last save is not closed yet");
    // Set after OpenStream, which zeroes these three when its stream does not open, and before
    // BuildSaveInfo, which describes the slot from them.
    campaign_ = campaign;
    chapter_ = chapter;
    autosave_ = autosave;
    if (!SlotImage::Write(*parts_, *image_))
    {
        // OpenStream fails while image_ is set, so a half-written image left here would block
        // later saves.
        image_.reset();
        return Refuse("save", slot, "its image could not be written");
    }
    RefreshIndicatorTexts();
    PlatformServices* services = PlatformServices::Instance();
    services->SetSlotMode(true);
    // A refused job raises no event: reporting it keeps the poll from
    // waiting for ever, and as no job writes from the image it goes at once
    // so that a later save can start.
    if (Opened(services->SaveSlot(slot, image_->GetData(), static_cast<std::uint32_t>(image_->Size()), BuildSaveInfo()),
               "save", slot))
        return true;
    image_.reset();
    return false;
}

bool SaveManager::LoadGame(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    const std::uint32_t slot = MakeSlotNumber(campaign, chapter, autosave);
    if (requestOpen_)
        return Refuse("load", slot, "the last request is not answered yet");
    // The load job writes its block's address into loaded_. A block still held there would be
    // lost, so Close has to free it first.
    if (loaded_ != nullptr)
        return Refuse("load", slot, "the last load is not closed yet");
    // A campaign below 1 keeps ResaveLast from sending a loaded image as if it were the last save.
    campaign_ = -1;
    chapter_ = -1;
    loadSlot_ = slot;
    // GetLoadFault prefers this text, so a fault left from an earlier load would be reported for
    // the new one.
    parseFault_.clear();
    RefreshIndicatorTexts();
    PlatformServices* services = PlatformServices::Instance();
    services->SetSlotMode(campaign != 0 || chapter != 0);
    return Opened(services->LoadSlot(slot, &loaded_, &loadedSize_), "load", slot);
}

bool SaveManager::ResaveLast()
{
    // Campaign 0 is the profile and -1 marks a load, so neither is sent again.
    if (!image_ || campaign_ < 1)
        return false;
    const std::uint32_t slot = MakeSlotNumber(campaign_, chapter_, autosave_);
    if (requestOpen_)
        return Refuse("save", slot, "the last request is not answered yet");
    RefreshIndicatorTexts();
    PlatformServices* services = PlatformServices::Instance();
    services->SetSlotMode(true);
    // Unlike in Save, a refusal here keeps the image, so the same save can be sent once more
    // later.
    return Opened(
        services->SaveSlot(slot, image_->GetData(), static_cast<std::uint32_t>(image_->Size()), BuildSaveInfo()),
        "save", slot);
}

bool SaveManager::ParseLoaded()
{
    if (!image_)
        return false;
    SavePartList& parts = NewParts();
    // The bytes come straight from loaded_, so it must stay allocated for as long as the parts are
    // in use.
    parseFault_ = SlotImage::Read(static_cast<const std::uint8_t*>(loaded_), loadedSize_, parts);
    // Every part reads whole before any is handed out: nothing of a damaged
    // save reaches the game.
    for (SavePart& part : parts)
    {
        // Stopping at the first fault keeps it: the check of a later, sound part would overwrite
        // it with an empty text.
        if (!parseFault_.empty())
            break;
        parseFault_ = SavePartCheck::FindFault(part);
    }
    if (!parseFault_.empty())
        return false;
    for (const SavePart& part : parts)
    {
        if (part.kind == SavePart::kGameState)
        {
            // Copied because Close frees the loaded bytes, while the game state is still read
            // after it.
            RetainState(part.stream->GetData(), static_cast<std::uint32_t>(part.stream->Size()), part.format);
            break;
        }
    }
    return true;
}

std::string SaveManager::GetLoadFault() const
{
    // A parse fault means the file was there and was read, so it is the more exact answer. The
    // file is looked up only without one.
    if (!parseFault_.empty())
        return parseFault_;
    return LoadedFileExists() ? "it is empty or cannot be read" : "there is no such file";
}

bool SaveManager::LoadedFileExists() const
{
    return GetResourceManager().FileExists(PlatformServices::GetSlotPath(loadSlot_), false);
}

String SaveManager::GetLoadedFilePath() const
{
    return GetResourceManager().GetProviderRootOf(PlatformServices::GetSlotPath(loadSlot_));
}

bool SaveManager::RequestSlotList()
{
    if (requestOpen_)
        return Refuse("slot list", kNoSlot, "the last request is not answered yet");
    PlatformServices* services = PlatformServices::Instance();
    services->HasFreeSpace(PlatformServices::kRequiredBytes);
    return Opened(services->EnumerateSlots(false), "slot list", kNoSlot);
}

bool SaveManager::Refuse(const char* request, std::int64_t slot, const char* reason)
{
    // The slot is 64 bits wide so that -1 can stand beside every 32-bit slot number. A negative
    // one leaves the number out of the message.
    if (slot < 0)
        std::fprintf(stderr, "Save manager: the %s was refused: %s\n", request, reason);
    else
        std::fprintf(stderr, "Save manager: the %s of slot %lld was refused: %s\n", request,
                     static_cast<long long>(slot), reason);
    return false;
}

bool SaveManager::Opened(int accepted, const char* request, std::int64_t slot)
{
    if (accepted != 1)
        return Refuse(request, slot, "the platform services have a job pending");
    // From here Save, LoadGame, ResaveLast and RequestSlotList refuse until ResetState clears the
    // flag.
    requestOpen_ = true;
    return true;
}

// The request methods do not set the state back to pending themselves. Without this call between
// two requests, the poll would take the old 1 or 2 for the new answer.
void SaveManager::ResetState()
{
    requestOpen_ = false;
    SetState(kPending);
    SetError(0);
    SetErrorDetail(0);
}

void SaveManager::Close()
{
    // The part streams read from the loaded bytes: they go first.
    parts_.reset();
    if (image_)
        image_->Close();
    image_.reset();
    FreeLoaded();
}

bool SaveManager::GetRetainedState(const std::uint8_t*& bytes, std::uint32_t& length, std::int32_t& format) const
{
    // The pointer leads into retained_ and holds until the next RetainState or
    // ReleaseRetainedState. Go by the result and not the length: an empty retained state gives
    // true with length 0.
    bytes = retained_.data();
    length = static_cast<std::uint32_t>(retained_.size());
    format = retainedFormat_;
    return hasRetained_;
}

void SaveManager::RetainState(const void* bytes, std::uint32_t length, std::int32_t format)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    // A null pointer counts as zero bytes whatever the length says, yet the state is still marked
    // as retained.
    retained_.assign(first, first + (first != nullptr ? length : 0));
    retainedFormat_ = format;
    hasRetained_ = true;
}

void SaveManager::ReleaseRetainedState()
{
    retained_.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory itself to be given
    // back.
    retained_.shrink_to_fit();
    retainedFormat_ = 0;
    hasRetained_ = false;
}

std::uint32_t SaveManager::MakeSlotNumber(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    // Campaign 3, chapter 12 gives 3012, and its autosave 3000, one per campaign. Chapters must
    // stay below 1000: chapter 1000 of campaign 3 would give 4000, the autosave of campaign 4.
    return static_cast<std::uint32_t>(campaign * 1000 + (autosave ? 0 : chapter));
}

bool SaveManager::SplitSlotNumber(std::uint32_t slot, std::int32_t& campaign, std::int32_t& chapter)
{
    if (slot == 0)
        return false;
    // Undoes MakeSlotNumber: 3012 gives campaign 3 and chapter 12. An autosave such as 3000 gives
    // chapter 0, as its chapter is not part of the number. For slot 0 the outputs stay untouched.
    campaign = static_cast<std::int32_t>(slot / 1000);
    chapter = static_cast<std::int32_t>(slot % 1000);
    return true;
}

WString SaveManager::GetSaveTitle()
{
    return Translate("translateTxtSaveTitle");
}

WString SaveManager::GetSaveSubtitle(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    if (campaign == 0 && chapter == 0)
        return Translate("translateTxtSaveSubtitleProfile");
    WString subtitle = Translate(autosave ? "translateTxtSaveAutosave" : "translateTxtSaveSavedGame");
    const Campaign* found = CampaignList::Instance().FindCampaign(campaign);
    // An unknown campaign leaves just the kind of save, and an unknown chapter drops the dash
    // along with its name.
    if (found == nullptr)
        return subtitle;
    AppendSaveText(subtitle, SaveTextOfKey(found->name.CStr()));
    if (const Chapter* part = found->FindChapter(chapter))
    {
        AppendSaveAscii(subtitle, " - ");
        AppendSaveText(subtitle, SaveTextOfKey(part->name.CStr()));
    }
    return subtitle;
}

WString SaveManager::GetSaveDescription(std::int32_t campaign, std::int32_t chapter, std::uint32_t playSeconds)
{
    if (campaign == 0 && chapter == 0)
        return Translate("translateTxtSaveDescriptionProfile");
    WString description;
    if (const Campaign* found = CampaignList::Instance().FindCampaign(campaign))
    {
        AppendSaveText(description, SaveTextOfKey("translateTxtSaveDescriptionCampaign"));
        AppendSaveText(description, SaveTextOfKey(found->name.CStr()));
        AppendSaveAscii(description, "\n");
        if (const Chapter* part = found->FindChapter(chapter))
        {
            AppendSaveText(description, SaveTextOfKey("translateTxtSaveDescriptionChapter"));
            AppendSaveText(description, SaveTextOfKey(part->name.CStr()));
            AppendSaveAscii(description, "\n");
        }
    }
    AppendSaveText(description, SaveTextOfKey("translateTxtSaveDescriptionTimePlaying"));
    char time[48];
    // 3725 seconds give 01:02:05. Hours are not wrapped into days and may take more than two
    // digits; the largest 32-bit count has seven, which the buffer holds.
    std::snprintf(time, sizeof(time), "%02u:%02u:%02u", playSeconds / 3600, playSeconds / 60 % 60, playSeconds % 60);
    AppendSaveAscii(description, time);
    return description;
}

void SaveManager::SlotJobListener::OnEvent(void* eventData)
{
    owner_.OnSlotEvent(*static_cast<const SlotEvent*>(eventData));
}

void SaveManager::SlotListListener::OnEvent(void* eventData)
{
    owner_.OnSlotList(*static_cast<const SlotListEvent*>(eventData));
}

void SaveManager::OnSlotEvent(const SlotEvent& event)
{
    if (event.kind == SlotEvent::kSave)
    {
        if (event.result != SlotEvent::kSuccess)
        {
            // The error values go in before the state. The state's release store publishes them,
            // so a poll that sees 2 also reads the matching error.
            SetError(static_cast<std::int32_t>(event.result));
            SetErrorDetail(static_cast<std::int32_t>(event.reserved));
            SetState(kFailed);
            return;
        }
        SetState(kSucceeded);
    }
    else if (event.kind == SlotEvent::kLoad)
    {
        if (event.result != SlotEvent::kSuccess)
        {
            SetError(static_cast<std::int32_t>(event.result));
            SetState(kFailed);
            return;
        }
        // The job's success only means that the bytes arrived. The load counts as done once a read
        // stream is open over them.
        if (OpenStream(true))
            SetState(kSucceeded);
        else
        {
            // The platform reported no error in this case, so the code is 0 and only the state
            // tells of the failure.
            SetError(0);
            SetState(kFailed);
        }
    }
}

void SaveManager::OnSlotList(const SlotListEvent& event)
{
    // Cleared before the result is checked, so a failed listing leaves no numbers from an earlier
    // one.
    slotNumbers_.clear();
    if (event.result != SlotEvent::kSuccess)
    {
        SetState(kFailed);
        return;
    }
    for (const SlotInfo& slot : event.slots)
        slotNumbers_.push_back(slot.slot);
    // Set after the list is filled: the main thread may read slotNumbers_ as soon as it sees 1,
    // and no lock guards the vector.
    SetState(kSucceeded);
}

bool SaveManager::OpenStream(bool forRead)
{
    if (image_)
        return false;
    // Kept local until it has opened, so image_ never holds a stream that failed to open.
    auto stream = std::make_unique<MemoryStream>();
    const bool opened = forRead ? stream->Open(loaded_, loadedSize_, OpenMode::kRead)
                                : stream->Open(nullptr, 0, OpenMode::kWrite);
    if (!opened)
    {
        stream->Close();
        campaign_ = 0;
        chapter_ = 0;
        autosave_ = false;
        return false;
    }
    image_ = std::move(stream);
    return true;
}

void SaveManager::RefreshIndicatorTexts()
{
    // The table may not have the texts yet when the constructor runs, so Save, LoadGame and
    // ResaveLast try again. Once the key is there, the texts are sent a single time.
    if (!indicatorTextsPending_ || !GetTranslationTable().HasKey("translateTxtLoading"))
        return;
    indicatorTextsPending_ = false;
    PlatformServices* services = PlatformServices::Instance();
    services->SetLoadingIndicator(Translate("translateTxtLoading"), String(kIndicatorPath), 1, 1);
    services->SetSavingIndicator(Translate("translateTxtSaving"), String(kIndicatorPath), 1, 1);
    const WString otherUser = Translate("translateSavingErrorCantLoadOtherUserSave");
    if (!otherUser.IsEmpty())
        services->SetOtherUserSaveMessage(otherUser);
}

SlotSaveInfo SaveManager::BuildSaveInfo() const
{
    SlotSaveInfo info;
    // Built from the members and not from arguments, so ResaveLast describes the slot by the same
    // campaign and chapter as the save before it. The play time is the one set at the moment of
    // the call.
    info.description = GetSaveDescription(campaign_, chapter_, playSeconds_);
    info.subtitle = GetSaveSubtitle(campaign_, chapter_, autosave_);
    info.title = GetSaveTitle();
    info.iconSourcePath = String(kIconPath);
    return info;
}

void SaveManager::FreeLoaded()
{
    MemoryManager::Free(loaded_);
    // LoadGame takes a null loaded_ as the sign that the last load is closed, and a second Close
    // must not free the block again.
    loaded_ = nullptr;
    loadedSize_ = 0;
}

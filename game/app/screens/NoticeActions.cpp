/*
 * Decides on each ShowPending call which waiting notices may take the screen, and answers their
 * buttons in Handle. The service listeners raise atomic flags, which are consumed here or left set
 * until a screen can take the notice. Showing the device notice or a one-button notice clears the
 * other kinds, so Handle can tell from the shown flags which one a button closes. The one-button
 * notices share damagedContentNotice whatever their text, so while one is up the profile and file
 * notices wait.
 */
#include "game/app/screens/NoticeActions.h"

#include "game/app/DamagedContentEntry.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HudMessages.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenNotice.h"
#include "game/app/ScreenWork.h"
#include "game/app/menus/FileNotices.h"
#include "game/app/menus/ScreenNotices.h"
#include "game/interface/ActionIds.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"

#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "services/PlatformServices.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
    constexpr std::uint32_t kGameAchievementColour = 0xFF88FFFFu;
    constexpr std::int32_t kGameAchievementMessage = 94;
    constexpr float kGameAchievementSeconds = 5.0f;
    constexpr std::int32_t kGameAchievementSound = 313;
    constexpr std::int32_t kGameChapterScreen = 13;
    constexpr const char* kGameDamagedContentKey = "translateXBoxDownloadableContentDamagedInfoFormat";
    constexpr const char* kGameDeviceNoticeKey = "translateXBoxDeviceUnpluggedInfo";
    // The storage-removed notice waits while the dialog screen shows.
    constexpr std::int32_t kGameDialogScreen = 30;
    constexpr const char* kGameSaveLoadFailedKey = "translateTxtSavedGameNotLoaded";
    constexpr const char* kGameProfileNotReadKey = "translateTxtProfileNotRead";
    constexpr const char* kGameUnknownDamagedContentKey = "translateXBoxUnknownDownloadableContentDamagedInfoFormat";

    // A folder as the player knows it: one slash between names, and the
    // home folder as "~".
    std::string GameFolderForPlayer(std::string folder)
    {
        // Keeps the first slash of each run, so "/home/player//saves" becomes "/home/player/saves"
        // and can be compared with the home folder.
        folder.erase(std::unique(folder.begin(), folder.end(), [](char a, char b) { return a == '/' && b == '/'; }),
                     folder.end());
        // getenv gives null when HOME is not set, and a string must not be built from null. The
        // empty home then turns the shortening off.
        const char* variable = std::getenv("HOME");
        std::string home = variable != nullptr ? variable : "";
        // Without its closing slashes "/home/player/" compares like "/home/player". A home of "/"
        // becomes empty, and the folder is returned unshortened.
        while (!home.empty() && home.back() == '/')
            home.pop_back();
        const std::size_t length = home.size();
        // The match must end at a whole folder name: with the home "/home/player",
        // "/home/player/saves" becomes "~/saves", while "/home/player2/saves" stays as it is.
        if (length > 0 && folder.compare(0, length, home) == 0 && (folder.size() == length || folder[length] == '/'))
            return "~" + folder.substr(length);
        return folder;
    }

    WString GameWideOfUtf8(const std::string& text)
    {
        WString wide;
        // The length counts bytes, not characters: a letter of two UTF-8 bytes counts as 2.
        wide.AssignUtf8(text.data(), static_cast<std::uint32_t>(text.size()));
        return wide;
    }
} // namespace

// Two actions are matched by number; any other goes to the notice that is shown, the space notice
// before the device notice. For the device notice, everything but kNoticeConfirm counts as a
// refusal.
void NoticeActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kClearPlatformNotice)
    {
        state_.notices.listeners.platformNotice1.store(0, std::memory_order_release);
        state_.notices.listeners.platformNotice1Value.store(0, std::memory_order_relaxed);
        // With the retry dropped, a later platformNotice1 turns the input on again but does not
        // repeat the last save, unless the retry is set anew.
        state_.notices.platformNotice1Retry = false;
        state_.notices.platformNotice1RequiredKB = 0;
        PlatformServices* platform = PlatformServices::Instance();
        // AnswerPlatformNotices turns the input on again when platformNotice1 next arrives.
        if (platform && platform->GetStorageState() == 1)
            state_.inputReady = false;
    }
    else if (action == ActionIds::kDamagedContentClose)
    {
        // A close action that comes with no such notice up must not move the player to a return
        // screen left from before.
        if (!state_.notices.damagedContentNotice.shown)
            return;
        state_.showScreen(state_.notices.damagedContentNotice.returnScreen, true);
        // Cleared last, because the call above still reads the return screen.
        state_.notices.damagedContentNotice.Clear();
    }
    else if (state_.notices.spaceNotice.shown)
        state_.screenNotices.CloseSpaceNotice();
    else if (state_.notices.deviceNotice.shown)
        state_.screenNotices.CloseDeviceNotice(action == ActionIds::kNoticeConfirm);
}

// The platform's answers come first, as they may change the screen the later steps test. The
// profile notice precedes the file notices, which stay back while it is up.
void NoticeActions::ShowPending()
{
    AnswerPlatformNotices();
    ShowProfileNotice();
    ShowNextDamagedContent();
    ShowNextFileNotice();
    // The exchange runs before the chapter is tested, so an achievement that arrives outside a
    // chapter is used up without a message rather than shown later.
    if (state_.notices.listeners.achievementEvent.exchange(0, std::memory_order_acq_rel) != 0 && state_.inChapter)
    {
        HudMessages::Instance().Add(kGameAchievementMessage, 0, 0, 0, kGameAchievementColour, kGameAchievementSeconds,
                                    true);
        if (state_.parts.sounds)
            state_.parts.sounds->PlaySound(kGameAchievementSound);
    }
}

// Works through the three platform flags in turn. The first and second are consumed at once; the
// third can stay set over several calls, until the device notice may be shown.
void NoticeActions::AnswerPlatformNotices()
{
    SaveManager& saves = SaveManager::Instance();
    if (state_.notices.listeners.platformNotice1.load(std::memory_order_acquire) != 0)
    {
        // Cleared before the work below, so a flag raised again during the save is kept for the
        // next call.
        state_.notices.listeners.platformNotice1.store(0, std::memory_order_release);
        state_.inputReady = true;
        if (state_.notices.platformNotice1Retry)
        {
            // Cleared before the save is tried, so one request leads to one repeat, whatever its
            // result.
            state_.notices.platformNotice1Retry = false;
            saves.ResetState();
            saves.ResaveLast();
        }
    }
    const std::int32_t current = state_.currentScreenId();
    if (state_.notices.listeners.platformNotice3.load(std::memory_order_acquire) != 0)
    {
        if (!state_.inChapter)
        {
            // With no chapter running there is no notice: the chapter screen gives way to the main
            // menu, and other screens stay as they are.
            state_.notices.listeners.platformNotice3.store(0, std::memory_order_release);
            if (current == kGameChapterScreen)
                state_.showScreen(ScreenId::kMainMenu, false);
        }
        else if (current != kGameDialogScreen && !DialogPlayer::Instance().IsActive())
        {
            // Only reached when neither the dialog screen nor a dialog is in the way. Until then
            // the flag stays set, and the next call tries again.
            state_.notices.listeners.platformNotice3.store(0, std::memory_order_release);
            ShowDeviceRemovedNotice();
        }
    }
    // The exchange stands first so that the flag is consumed even when no retry was asked for;
    // swapping the two tests would leave it set for a later retry.
    if (state_.notices.listeners.platformNotice2.exchange(0, std::memory_order_acq_rel) != 0 &&
        state_.notices.platformNotice2Retry)
    {
        state_.notices.platformNotice2Retry = false;
        PlatformServices* platform = PlatformServices::Instance();
        // Stays false when there is no platform, when its storage is not available and when the
        // save fails again; all three end in giving up the pending save below.
        bool resaved = false;
        if (platform && platform->IsStorageAvailable())
        {
            saves.ResetState();
            resaved = saves.ResaveLast();
        }
        if (!resaved)
        {
            saves.ResetState();
            saves.Close();
            state_.savePending = false;
        }
    }
}

void NoticeActions::ShowDeviceRemovedNotice()
{
    state_.notices.spaceNotice.Clear();
    state_.notices.damagedContentNotice.Clear();
    state_.notices.deviceNotice.shown = true;
    const std::int32_t current = state_.currentScreenId();
    // Having no current screen is stored as the notice's own kNoScreen, not as kNone.
    state_.notices.deviceNotice.returnScreen = current != ScreenId::kNone ? current : ScreenNotice::kNoScreen;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kNoticeScreen);
    if (!screen)
        return;
    // A screen that lacks the field is still shown, only without the new text.
    if (InterfaceTextField* field = screen->FindTextField(kNoticeField))
        field->SetText(Translate(kGameDeviceNoticeKey));
    state_.showScreen(kNoticeScreen, true);
}

// Shows one damaged pack per call, from the front of the queue, and only over the main menu or the
// flight. The packs behind it stay queued.
void NoticeActions::ShowNextDamagedContent()
{
    const std::int32_t current = state_.currentScreenId();
    // The atomic flag is read first, so a call with nothing pending returns without taking the
    // lock.
    if (state_.damagedContentPending.load(std::memory_order_acquire) == 0 ||
        (current != ScreenId::kMainMenu && current != ScreenId::kFlight))
        return;
    DamagedContentEntry entry;
    {
        // The lock covers the queue alone. The entry is moved out, so the text is built and the
        // screen shown after the lock is released.
        CriticalSectionGuard guard(state_.notices.listeners.GetServiceLock());
        if (!state_.damagedContent.empty())
        {
            entry = std::move(state_.damagedContent.front());
            state_.damagedContent.erase(state_.damagedContent.begin());
        }
        // Testing the queue and clearing the flag under the same lock keeps another holder of that
        // lock from adding a pack between the two steps.
        if (state_.damagedContent.empty())
            state_.damagedContentPending.exchange(0, std::memory_order_acq_rel);
    }
    state_.notices.spaceNotice.Clear();
    state_.notices.deviceNotice.Clear();
    state_.notices.damagedContentNotice.shown = true;
    state_.notices.damagedContentNotice.returnScreen = current;
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kOneButtonNoticeScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kNoticeField) : nullptr;
    if (field)
    {
        WString text;
        // A pack without a name has a text of its own, shown as it stands; only a named pack goes
        // through the formatting.
        if (entry.displayName.IsEmpty())
            text = Translate(kGameUnknownDamagedContentKey);
        else
        {
            PtrVector<FormatArgument> arguments;
            arguments.PushBack(new FormatArgumentWString(entry.displayName));
            WString::Format(text, Translate(kGameDamagedContentKey), arguments);
        }
        field->SetText(text);
    }
    if (screen)
        state_.showScreen(kOneButtonNoticeScreen, true);
}

void NoticeActions::ShowSaveLoadFailedNotice(std::int32_t returnScreen)
{
    // When the notice cannot be shown, the player goes straight to the screen its button would
    // have led to.
    if (!ShowOneButtonNotice(Translate(kGameSaveLoadFailedKey), returnScreen))
        state_.showScreen(returnScreen, false);
}

// Update is the first test, so it runs on each call, whatever screen is up; the tests after it
// only decide whether a notice may show now.
void NoticeActions::ShowNextFileNotice()
{
    // Over the main menu alone: a file a flight loads waits for it.
    if (!state_.fileNotices.Update() || state_.currentScreenId() != ScreenId::kMainMenu ||
        state_.notices.damagedContentNotice.shown)
        return;
    ShowOneButtonNotice(state_.fileNotices.TakeNext(GetTranslationTable()), ScreenId::kMainMenu);
}

// The screen and field are looked up before any state changes, so a false result leaves the other
// notices untouched. Marking damagedContentNotice as shown is what lets kDamagedContentClose close
// this notice, whatever its text is about.
bool NoticeActions::ShowOneButtonNotice(const WString& text, std::int32_t returnScreen)
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kOneButtonNoticeScreen);
    InterfaceTextField* field = screen ? screen->FindTextField(kNoticeField) : nullptr;
    if (!field)
        return false;
    state_.notices.spaceNotice.Clear();
    state_.notices.deviceNotice.Clear();
    state_.notices.damagedContentNotice.shown = true;
    state_.notices.damagedContentNotice.returnScreen = returnScreen;
    field->SetText(text);
    state_.showScreen(kOneButtonNoticeScreen, true);
    return true;
}

// Holds one path: a second call replaces the first, and an empty path means that no notice waits.
void NoticeActions::QueueProfileNotice(const std::string& keptFile)
{
    profileNoticeFile_ = keptFile;
}

// Safe to call while nothing is queued or another one-button notice is up: it returns and keeps
// the path for a later call.
void NoticeActions::ShowProfileNotice()
{
    const std::int32_t current = state_.currentScreenId();
    if (profileNoticeFile_.empty() || (current != ScreenId::kMainMenu && current != ScreenId::kPadMainMenu) ||
        state_.notices.damagedContentNotice.shown)
        return;
    // "/home/player/saves/old.dat" splits into "old.dat" and a folder shown as "~/saves" when the
    // home is "/home/player". A path without a slash is all name, and its folder is given as ".".
    const std::size_t slash = profileNoticeFile_.rfind('/');
    const std::string name = slash == std::string::npos ? profileNoticeFile_ : profileNoticeFile_.substr(slash + 1);
    const std::string folder =
        slash == std::string::npos ? std::string(".") : GameFolderForPlayer(profileNoticeFile_.substr(0, slash));
    PtrVector<FormatArgument> arguments;
    // The name goes first and the folder second; the translated texts depend on this order.
    arguments.PushBack(new FormatArgumentWString(GameWideOfUtf8(name)));
    arguments.PushBack(new FormatArgumentWString(GameWideOfUtf8(folder)));
    WString text;
    WString::Format(text, Translate(kGameProfileNotReadKey), arguments);
    // The path is dropped only once the notice is up, so it shows once, and a failed try leaves it
    // queued.
    if (ShowOneButtonNotice(text, current))
        profileNoticeFile_.clear();
}

/*
 * Takes one score from sending to sent or failed, with Update moving the state on by polling the
 * atomic words in the listeners. A success goes idle and calls the host back to the main menu. A
 * failure stays in kFailed, and later updates ask the host for screen 36 and raise a flag that
 * TakeFailureToShow hands out once.
 */
#include "game/app/ScoreSubmission.h"

#include "game/app/GameServiceListeners.h"
#include "game/interface/InterfaceManager.h"

#include <algorithm>
#include <iterator>

namespace
{
    constexpr const char* kScoreSendingKey = "translateTxtSendingScore";
    constexpr const char* kScoreFailedKey = "translateTxtSendScoreFailed";
    // The score screen and the screens leading to it keep the failure from
    // showing again over them.
    constexpr std::int32_t kScoreQuietScreens[] = {35, 36, 32, 33, 8};
}

ScoreSubmission::ScoreSubmission(InterfaceManager& interface, GameServiceListeners& listeners, Host host)
    : interface_(interface), listeners_(listeners), host_(std::move(host))
{
}

bool ScoreSubmission::TakeFailureToShow()
{
    const bool waiting = showFailure_;
    showFailure_ = false;
    return waiting;
}

bool ScoreSubmission::ShowSending()
{
    // Looked up before anything is written, because SetText alone would pass over a missing screen
    // silently.
    InterfaceScreen* screen = interface_.FindScreen(kScreen);
    if (!screen)
        return false;
    SetText(kScoreSendingKey);
    screen->HideButton(kRetryButton);
    screen->HideButton(kGiveUpButton);
    // An answer left from an earlier sending would otherwise be taken by the next Update as the
    // answer to this one.
    listeners_.scoreResultFlag.store(0, std::memory_order_release);
    listeners_.scoreResult.store(0, std::memory_order_relaxed);
    state_ = kSending;
    return true;
}

void ScoreSubmission::ShowFailed()
{
    // The state and the words change before the screen lookup, so the failure is on record even
    // when screen 36 is missing.
    state_ = kFailed;
    listeners_.scoreResultFlag.store(0, std::memory_order_release);
    listeners_.scoreResult.store(0, std::memory_order_relaxed);
    listeners_.serviceReady.store(0, std::memory_order_release);
    SetText(kScoreFailedKey);
    const InterfaceScreen* screen = interface_.FindScreen(kScreen);
    if (!screen)
        return;
    for (const std::int32_t id : {kRetryButton, kGiveUpButton})
    {
        if (InterfaceButton* button = screen->FindButton(id))
        {
            button->Show();
            button->highlighted = id == kGiveUpButton ? 1 : 0;
        }
    }
}

void ScoreSubmission::Update(std::int32_t currentScreen, bool actionPending)
{
    if (updating_)
        return;
    if (state_ == kSending)
    {
        if (listeners_.scoreResultFlag.load(std::memory_order_acquire) == 0)
            return;
        if (listeners_.scoreResult.load(std::memory_order_relaxed) != kSuccess)
        {
            ShowFailed();
            return;
        }
        // State and words are settled before the callback, which may call Update again; updating_
        // makes such a nested call return at once.
        state_ = kIdle;
        listeners_.scoreResultFlag.store(0, std::memory_order_release);
        listeners_.scoreResult.store(0, std::memory_order_relaxed);
        updating_ = true;
        if (host_.returnToMainMenu)
            host_.returnToMainMenu();
        updating_ = false;
    }
    else if (state_ == kFailed)
    {
        // Screen 36 is itself in the quiet list, so the request stops repeating once that screen
        // is current.
        if (listeners_.offline.load(std::memory_order_acquire) != 0 || actionPending ||
            std::find(std::begin(kScoreQuietScreens), std::end(kScoreQuietScreens), currentScreen) !=
                std::end(kScoreQuietScreens))
            return;
        // Set before the callback, so code that runs inside showScreen can already take it.
        showFailure_ = true;
        if (host_.showScreen)
            host_.showScreen(kScreen);
    }
}

void ScoreSubmission::SetText(const char* key) const
{
    const InterfaceScreen* screen = interface_.FindScreen(kScreen);
    if (InterfaceTextField* field = screen ? screen->FindTextField(kTextField) : nullptr)
        field->SetTextKey(key);
}

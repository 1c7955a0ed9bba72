#pragma once

#include <cstdint>

class Game;

// The notices over the screens: the platform's, the storage device's and
// the damaged packs', shown once their screen can take them, and their
// confirm and cancel buttons. Main thread only.
class NoticeActions
{
public:
    // The screen the notices show on, and its text field.
    static constexpr std::int32_t kNoticeScreen = 39;
    static constexpr std::int32_t kNoticeField = 1;

    explicit NoticeActions(Game& game) : game_(game) {}

    // The confirm and cancel buttons of the notices.
    void Handle(std::int32_t action);
    // The platform notices, one damaged pack and an earned achievement, each
    // shown once its screen can take it; the others wait for a later frame.
    void ShowPending();
    void AnswerPlatformNotices();
    // Storage removed while a chapter runs: the device notice on screen 39.
    void ShowDeviceRemovedNotice();
    void ShowNextDamagedContent();
    // A saved game that would not load: the one-button notice saying so,
    // closing to returnScreen.
    void ShowSaveLoadFailedNotice(std::int32_t returnScreen);

private:
    Game& game_;
};

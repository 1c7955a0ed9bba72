#pragma once

#include "game/app/NoticeState.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class FileNotices;
class ScreenNotices;
class WString;
struct DamagedContentEntry;
struct GameParts;

// The notices over the screens: the platform's, the storage device's, the
// damaged packs' and the files the game could not read, shown once their
// screen can take them, and their confirm and cancel buttons. Main thread
// only.
class NoticeActions
{
public:
    // The screen the notices show on, and its text field.
    static constexpr std::int32_t kNoticeScreen = 39;
    static constexpr std::int32_t kNoticeField = 1;
    // The notices closed by their one button, OK: the damaged packs', the
    // saved game that would not load, the files the game could not read.
    static constexpr std::int32_t kOneButtonNoticeScreen = 41;

    // What the notices read and answer of the game: the sounds, the service
    // listeners' flags and lock, the retries and the room the platform's
    // notices ask for, the notices and their room, the damaged packs' queue,
    // the files the game could not read, the chapter, the input and save
    // flags, and the screens.
    struct State
    {
        const GameParts& parts;
        NoticeState notices;
        ScreenNotices& screenNotices;
        FileNotices& fileNotices;
        // Guarded by the service listeners' lock.
        std::vector<DamagedContentEntry>& damagedContent;
        std::atomic<std::int32_t>& damagedContentPending;
        const bool& inChapter;
        bool& inputReady;
        bool& savePending;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit NoticeActions(State state) : state_(std::move(state)) {}

    // The confirm and cancel buttons of the notices.
    void Handle(std::int32_t action);
    // The platform notices, one damaged pack, one notice of files the game
    // could not read and an earned achievement, each shown once its screen
    // can take it; the others wait for a later frame.
    void ShowPending();
    void AnswerPlatformNotices();
    // Storage removed while a chapter runs: the device notice on screen 39.
    void ShowDeviceRemovedNotice();
    void ShowNextDamagedContent();
    // Files the game could not read and plays on without: the next notice
    // of them over the main menu.
    void ShowNextFileNotice();
    // A saved game that would not load: the one-button notice saying so,
    // closing to returnScreen.
    void ShowSaveLoadFailedNotice(std::int32_t returnScreen);
    // The notice that the player's settings could not be read and the
    // defaults are used, naming the file on the disk the damaged profile is
    // kept as; it shows once the main menu does, in the language chosen by
    // then.
    void QueueProfileNotice(const std::string& keptFile);
    void ShowProfileNotice();

private:
    // The text on the one-button notice of screen 41, which closes to
    // returnScreen; false when the interface lacks the screen.
    bool ShowOneButtonNotice(const WString& text, std::int32_t returnScreen);

    State state_;
    std::string profileNoticeFile_;
};
